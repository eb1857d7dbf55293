#pragma once
// How a shop card answers the player: while the balance is below its price it looks disabled
// (a dim cover, a grey price pill); a tap then gives a short "NOT ENOUGH" cue, a shake and a
// low buzz, and a tap that buys plays a chime with a sparkle and pops the new value. The
// purchase itself is the main screen's; this only reads the texts it shows.

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Button;
class Image;
class Text;
}  // namespace engine

class UiBurst;

class ShopCardLook : public engine::Component {
  ENGINE_COMPONENT(ShopCardLook)
 public:
  static constexpr float kCueSeconds = 0.9f;
  static constexpr float kShakeSeconds = 0.3f;

  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Text> moneyText;
  engine::Ref<engine::Text> valueText;
  engine::Ref<engine::SceneObject> cover;
  engine::Ref<engine::Image> pricePill;
  engine::Ref<engine::SceneObject> cue;
  engine::Ref<UiBurst> sparkle;
  engine::Color pillColor{};
  engine::Color pillOffColor{};

  ShopCardLook() { SetTicking(engine::TickUpdate); }

  void Start() override;
  void Update() override;
  // The balance shown reaches the price shown; false while either is not a number.
  bool Affordable() const { return affordable_; }
  int Denials() const { return denials_; }
  int Purchases() const { return purchases_; }
  // A whole number written in decimal digits; false for anything else.
  static bool ReadCount(const std::string& text, long long& value);

  void Describe(engine::FieldVisitor& v) const override;

 private:
  void Tapped();
  void Deny();
  void Bought();
  void Look(bool affordable);

  bool affordable_ = false;
  bool looked_ = false;
  int denials_ = 0;
  int purchases_ = 0;
  engine::Vec3 home_{};
  engine::Ref<engine::AudioSource> audiosource_;
  std::shared_ptr<const engine::AudioClip> denied_;
  std::shared_ptr<const engine::AudioClip> purchase_;
};
