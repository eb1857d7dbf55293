#pragma once
// The autopilot's lane choice: from the objects a player sees ahead of the runner, the lane
// worth steering for now. Money and medals pull, rocks push; nearer objects weigh more, and an
// object counts for a lane only if the runner can still get there before reaching it.

#include <array>
#include <vector>

#include "game/track/Lanes.h"

struct SeenObject {
  enum class Kind { Money, Medal, Rock };
  Kind kind = Kind::Money;
  float x = 0;      // world x
  float ahead = 0;  // distance in front of the runner along the track (world z)
};

struct SteeringState {
  float runnerX = 0;        // where the runner is now
  float forwardSpeed = 19;  // how fast the track comes at the runner, units a second
  float lateralSpeed = 20;  // how fast the finger can carry the runner sideways, units a second
  float reaction = 0.15f;   // seconds before a new decision starts to move the runner
};

class BotSteering {
 public:
  // The three lanes of the track.
  static constexpr std::array<float, 3> kLanes = Lanes::kX;
  // An object further than this from every lane lies on none (a rock flying off the road).
  static constexpr float kLaneHalfWidth = 2.0f;
  // Weights: a medal multiplies the finale's payout, money buys the tier; a rock costs speed.
  static constexpr float kMoneyValue = 1.0f;
  static constexpr float kMedalValue = 2.5f;
  static constexpr float kRockValue = -3.0f;
  // The lane the runner is in gets this much extra, so that near-equal lanes cause no wobble.
  static constexpr float kStayBonus = 0.15f;

  // Index of the lane an x lies on, or -1 for none.
  static int LaneOf(float x);
  // What the lane is worth for the objects ahead.
  static float LaneScore(int lane, const std::vector<SeenObject>& seen, const SteeringState& state);
  // The best lane's x; ties go to the lane nearest the runner.
  static float ChooseLaneX(const std::vector<SeenObject>& seen, const SteeringState& state);
};
