#pragma once
// Fades the steering hint once the player has steered: when the runner has moved sideways from
// where it started, every shape and text of the hint fades out. The hint's own showing and
// hiding stay the run's; only its colours fade.

#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class Player;

class SteerHintFade : public engine::Component {
  ENGINE_COMPONENT(SteerHintFade)
 public:
  // Sideways travel that counts as having steered.
  static constexpr float kSteered = 0.6f;
  static constexpr float kSeconds = 0.5f;

  engine::Ref<Player> player;

  SteerHintFade() { SetTicking(engine::TickUpdate); }

  void Start() override;
  void Update() override;
  bool Faded() const { return faded_; }
  // The hint's opacity now, 1 before the fade.
  float Opacity() const { return opacity_; }

  void Describe(engine::FieldVisitor& v) const override;

 private:
  void Collect(engine::SceneObject& o);
  void Apply(float opacity);

  // The hint's shapes and texts with the alpha each had before the fade.
  std::vector<std::pair<engine::Ref<engine::Image>, float>> images_;
  std::vector<std::pair<engine::Ref<engine::Text>, float>> texts_;
  float startX_ = 0;
  float opacity_ = 1;
  bool faded_ = false;
};
