/*
 * Moves a fixed set of streaks backwards in their parent's space and sends each one ahead again
 * once it falls behind. Update asks Wanted how many to show, hides the rest and shifts the others
 * by one common step. Place picks a random side, distance and height, so a recycled streak does
 * not repeat its old line.
 */
#include "game/presentation/SpeedStreaks.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/flow/PlayerManager.h"
#include "game/racers/Player.h"
#include "game/racers/Tiers.h"

namespace {
// How much faster than the racers the streaks pass, so they read as wind, not scenery.
constexpr float kRush = 1.6f;
}  // namespace

int SpeedStreaks::Wanted() const {
  const PlayerManager* pm = playerManager.Get();
  const Player* p = player.Get();
  if (!pm || !p || !pm->isStart || PlayerManager::speed <= 0.0f) return 0;
  if (p->segmentLevel < 0) return kShownBeforeGate;
  // Levels above the top tier use the top row, so the lookup never runs past that end of the
  // table.
  return Tiers::Row(std::min(p->segmentLevel, Tiers::kTop)).streaks;
}

void SpeedStreaks::Place(engine::SceneObject& streak, float z) {
  const float side = jitter_.Next() < 0.5f ? -1.0f : 1.0f;
  streak.SetLocalPosition({side * jitter_.Range(6.8f, 9.5f), jitter_.Range(0.4f, 4.5f), z});
}

void SpeedStreaks::Update() {
  const int wanted = std::min<int>(Wanted(), static_cast<int>(streaks.size()));
  // At speed 10 and a frame of 0.02 s, each streak moves 10 * 1.6 * 0.02 = 0.32 units.
  const float step = PlayerManager::speed * kRush * GetEngine().DeltaTime();
  for (int i = 0; i < static_cast<int>(streaks.size()); ++i) {
    engine::SceneObject* s = streaks[static_cast<size_t>(i)].Get();
    if (!s) continue;
    if (i >= wanted) {
      if (s->ActiveSelf()) s->SetActive(false);
      continue;
    }
    if (!s->ActiveSelf()) {
      // A newly shown streak starts anywhere along the range, so several appearing together do not
      // arrive as one row.
      Place(*s, jitter_.Range(kBehind, kAhead));
      s->SetActive(true);
    }
    engine::Vec3 p = s->LocalPosition();
    p.z -= step;
    if (p.z < kBehind) {
      Place(*s, kAhead);
    } else {
      s->SetLocalPosition(p);
    }
  }
  shown_ = wanted;
}

void SpeedStreaks::Describe(engine::FieldVisitor& v) const {
  v.Field("player", player);
  v.Field("playerManager", playerManager);
  v.Field("streaks", streaks);
  v.Field("shown", shown_);
}
