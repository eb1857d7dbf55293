#pragma once
// How a rotation tween travels to its target Euler angles.

namespace engine {

enum class RotateMode {
  Shortest,  // along the shortest arc between the start and target orientations
  Euler,     // interpolates the Euler angles themselves, so (0, 360, 0) from rest is a full turn
};

}  // namespace engine
