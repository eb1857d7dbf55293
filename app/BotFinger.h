#pragma once
// Finger 0 for the autopilot and the level driver: the same finger events a player's touch
// makes, queued on the input system for the next frame. It remembers where it is, and asks the
// user-interface system where a named element is and whether a finger there reaches it.

#include <string>

#include "engine/core/Math.h"

namespace engine {
class Engine;
}

class BotFinger {
 public:
  explicit BotFinger(engine::Engine& engine) : engine_(engine) {}

  bool IsDown() const { return down_; }
  engine::Vec2 Position() const { return position_; }  // screen pixels, origin bottom left
  engine::Vec2 ScreenSize() const;

  void Down(engine::Vec2 screen);
  void MoveTo(engine::Vec2 screen);
  void Up();
  // A finger going down at the centre of the element named `name` would reach it.
  bool Reaches(const std::string& name) const;
  // Down at the centre of `name` when it reaches it; false (and nothing done) otherwise.
  bool DownOn(const std::string& name);
  // A user-interface element that takes fingers lies under the screen point.
  bool OverUi(engine::Vec2 screen) const;

 private:
  engine::Engine& engine_;
  bool down_ = false;
  engine::Vec2 position_{};
};
