#pragma once
// The finale's countdown on screen: while the scope counts down to the shot, a "DRAG TO AIM"
// hint shows and the numbers 3, 2, 1 pop up one a second, in step with the countdown's beeps.
// It watches the scope's shot ray, which the finale shows when the countdown starts.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/objects/LevelEnd.h"

namespace engine {
class Text;
}  // namespace engine

class CameraScope;

class FinaleCountdown : public engine::Component {
  ENGINE_COMPONENT(FinaleCountdown)
 public:
  // One number a second, from the shot's delay down to 1.
  static constexpr float kStep = 1.0f;
  static constexpr int kFrom = static_cast<int>(LevelEnd::kBulletDelay / kStep);

  engine::Ref<CameraScope> scope;
  // The number's backdrop (with the number on it) and the aiming hint.
  engine::Ref<engine::SceneObject> numberBack;
  engine::Ref<engine::Text> number;
  engine::Ref<engine::SceneObject> aimHint;

  FinaleCountdown() { SetTicking(engine::TickUpdate); }

  void Start() override;
  void Update() override;
  // The number on screen, or 0 when none shows.
  int Shown() const { return shown_; }

  void Describe(engine::FieldVisitor& v) const override;

 private:
  void Show(int value);

  float elapsed_ = 0;
  bool counting_ = false;
  int shown_ = 0;
};
