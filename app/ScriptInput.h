#pragma once
// How the headless driver feeds script input into the engine's finger and canvas model.

#include <optional>
#include <string>

namespace engine {
class Engine;
}

class ScriptInput {
 public:
  explicit ScriptInput(engine::Engine& engine) : engine_(engine) {}
  // Finger 0 at canvas coordinates (origin bottom left, y up).
  void Down(float x, float y);
  void Move(float x, float y);
  void Up();
  // Checks that NAME is an active user-interface element; returns the cause when it is not.
  std::optional<std::string> CheckPressable(const std::string& name) const;
  // Finger 0 down at the centre of NAME (this frame) and up (next frame).
  void PressDown(const std::string& name);

 private:
  engine::Engine& engine_;
};
