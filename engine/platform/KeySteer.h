#pragma once
// Desktop steering aid: holding the left or right arrow key drags a finger of its own across
// the screen, so the game's drag steering works without a mouse. The finger goes down in the
// lower middle of the screen when a key is first held and lifts when both are released.

namespace engine {

class Input;

class KeySteer {
 public:
  static constexpr int kFingerId = 100;
  // Screen widths per second the finger travels while a key is held.
  static constexpr float kSpeed = 0.9f;

  // Feeds this frame's finger event (if any) for the held keys.
  void Update(Input& input, bool left, bool right, float deltaTime);
  // Lifts the finger if it is down (focus lost, pause).
  void Release(Input& input);
  bool Active() const { return active_; }

 private:
  bool active_ = false;
  float x_ = 0;
};

}  // namespace engine
