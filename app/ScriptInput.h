#pragma once
// How the headless driver feeds script input into the engine's finger and canvas model. Where a
// named element is and what a finger at its centre reaches is the user-interface system's answer.

#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Engine;
}

class ScriptInput {
 public:
  explicit ScriptInput(engine::Engine& engine) : engine_(engine) {}
  // Finger 0 at canvas coordinates (origin bottom left, y up), applied in the next frame.
  void Down(float x, float y);
  void Move(float x, float y);
  void Up();
  // Checks that NAME is an active user-interface element that a finger at its centre would
  // reach, and that finger 0 is free to go down; returns the cause when not.
  std::optional<std::string> CheckPressable(const std::string& name) const;
  // Finger 0 down at the centre of NAME (applied in the next frame); the caller lifts it.
  void PressDown(const std::string& name);

 private:
  engine::Vec2 ToScreen(engine::Vec2 canvas) const;

  engine::Engine& engine_;
};
