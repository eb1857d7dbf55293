#pragma once
// A click sound for every button on the canvas. Buttons get a listener of their own; the start
// button, which answers the touch itself rather than a click, clicks when the touch hides it.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Button;
}  // namespace engine

class PlayerManager;

class ButtonClicks : public engine::Component {
  ENGINE_COMPONENT(ButtonClicks)
 public:
  static constexpr float kVolume = 0.6f;

  // The button the run start hides at its touch.
  engine::Ref<engine::Button> startButton;
  // Tells a run start from the settings panel, which hides the start button too.
  engine::Ref<PlayerManager> playerManager;

  ButtonClicks() { SetTicking(engine::TickUpdate); }

  void Start() override;
  void Update() override;
  int Clicks() const { return clicks_; }
  int Wired() const { return wired_; }

  void Describe(engine::FieldVisitor& v) const override;

 private:
  void Click();

  engine::Ref<engine::AudioSource> audiosource_;
  std::shared_ptr<const engine::AudioClip> clip_;
  bool startShown_ = false;
  int clicks_ = 0;
  int wired_ = 0;
};
