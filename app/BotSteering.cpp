#include "app/BotSteering.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
float ValueOf(SeenObject::Kind kind) {
  switch (kind) {
    case SeenObject::Kind::Money:
      return BotSteering::kMoneyValue;
    case SeenObject::Kind::Medal:
      return BotSteering::kMedalValue;
    case SeenObject::Kind::Rock:
      return BotSteering::kRockValue;
  }
  return 0;
}

// Near objects decide; far ones only lean the choice.
float Nearness(float ahead) { return 1.0f / (1.0f + ahead / 12.0f); }
}  // namespace

int BotSteering::LaneOf(float x) {
  for (int i = 0; i < static_cast<int>(kLanes.size()); ++i) {
    if (std::fabs(x - kLanes[i]) <= kLaneHalfWidth) return i;
  }
  return -1;
}

float BotSteering::LaneScore(int lane, const std::vector<SeenObject>& seen, const SteeringState& state) {
  const float laneX = kLanes[static_cast<size_t>(lane)];
  const float forward = std::max(state.forwardSpeed, 1.0f);
  const float lateral = std::max(state.lateralSpeed, 0.1f);
  // Staying needs no reaction: what lies ahead in the runner's own lane is reached by holding it.
  const bool own = LaneOf(state.runnerX) == lane;
  const float needed = own ? 0.0f : std::fabs(laneX - state.runnerX) / lateral + state.reaction;
  float score = own ? kStayBonus : 0.0f;
  for (const SeenObject& o : seen) {
    if (o.ahead < 0 || LaneOf(o.x) != lane) continue;
    // Too close to reach from here: neither a prize nor a danger of this lane's choice.
    if (o.ahead / forward < needed) continue;
    score += ValueOf(o.kind) * Nearness(o.ahead);
  }
  return score;
}

float BotSteering::ChooseLaneX(const std::vector<SeenObject>& seen, const SteeringState& state) {
  float bestX = state.runnerX;
  float bestScore = -std::numeric_limits<float>::infinity();
  float bestDistance = std::numeric_limits<float>::infinity();
  for (int lane = 0; lane < static_cast<int>(kLanes.size()); ++lane) {
    const float score = LaneScore(lane, seen, state);
    const float distance = std::fabs(kLanes[static_cast<size_t>(lane)] - state.runnerX);
    if (score > bestScore + 1e-4f || (std::fabs(score - bestScore) <= 1e-4f && distance < bestDistance)) {
      bestScore = score;
      bestDistance = distance;
      bestX = kLanes[static_cast<size_t>(lane)];
    }
  }
  return bestX;
}
