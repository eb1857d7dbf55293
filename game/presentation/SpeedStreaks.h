#pragma once
// Speed lines beside the road: thin bright streaks that rush past the runner's carrier while it
// races, more of them and faster with each vehicle tier. They ride under the carrier, so they
// stay beside the road without being placed along it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/presentation/Jitter.h"

class Player;
class PlayerManager;

class SpeedStreaks : public engine::Component {
  ENGINE_COMPONENT(SpeedStreaks)
 public:
  // Streaks shown before the first gate; from then on, the tier's (Tiers.h).
  static constexpr int kShownBeforeGate = 2;
  // From this far behind the carrier to this far ahead of it.
  static constexpr float kBehind = -10.0f;
  static constexpr float kAhead = 45.0f;

  engine::Ref<Player> player;
  engine::Ref<PlayerManager> playerManager;
  std::vector<engine::Ref<engine::SceneObject>> streaks;

  SpeedStreaks() { SetTicking(engine::TickUpdate); }

  void Update() override;
  int Shown() const { return shown_; }

  void Describe(engine::FieldVisitor& v) const override;

 private:
  int Wanted() const;
  void Place(engine::SceneObject& streak, float z);

  Jitter jitter_{0x57aeu};
  int shown_ = 0;
};
