#pragma once
// The game's screens that only wait for a touch: the main screen before the run starts and the
// level-end panel. While one of them shows and no finger is on the screen nothing the player
// does is under way, so the window loop may draw fewer frames and save the battery.

#include "engine/core/Object.h"

namespace engine {
class Engine;
}

class CanvasManager;
class PlayerManager;

class IdleScreen {
 public:
  // Frames a second that such a screen needs: its pickups bob and its medals spin, slowly.
  static constexpr double kFramesPerSecond = 30.0;

  explicit IdleScreen(engine::Engine& engine) : engine_(engine) {}
  bool Showing();

 private:
  engine::Engine& engine_;
  int loads_ = -1;
  engine::Ref<CanvasManager> canvas_;
  engine::Ref<PlayerManager> playerManager_;
};
