#pragma once
// The track's three lanes, left to right: the world x that placement, the rocks' jumps, the
// rivals' dodges, the scene's markers and the autopilot all read.

#include <array>

struct Lanes {
  static constexpr std::array<float, 3> kX{-4.0f, 0.0f, 4.0f};
  static constexpr float kLeft = kX[0];
  static constexpr float kMiddle = kX[1];
  static constexpr float kRight = kX[2];
};
