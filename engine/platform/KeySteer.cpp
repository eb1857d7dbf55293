#include "engine/platform/KeySteer.h"

#include "engine/input/Input.h"

namespace engine {

void KeySteer::Update(Input& input, bool left, bool right, float deltaTime) {
  int direction = (right ? 1 : 0) - (left ? 1 : 0);
  if (!left && !right) {
    Release(input);
    return;
  }
  Vec2 screen = input.ScreenSize();
  float y = screen.y * 0.3f;
  if (!active_) {
    active_ = true;
    x_ = screen.x * 0.5f;
    input.Down(kFingerId, {x_, y});
    return;
  }
  // The finger may leave the screen: only its movement matters to the drag.
  x_ += static_cast<float>(direction) * kSpeed * screen.x * deltaTime;
  input.Move(kFingerId, {x_, y});
}

void KeySteer::Release(Input& input) {
  if (!active_) return;
  active_ = false;
  input.Up(kFingerId);
}

}  // namespace engine
