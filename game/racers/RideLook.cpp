/*
 * Turns a plan number and a tier into shown and hidden objects. PlanEntry reads the number from
 * the level's row, SwitchRide or ShowWeapon picks the list it selects, and SetEntryActive does the
 * toggling with the bounds check the others lean on. Nothing is stored here, so callers pass their
 * lists on each call.
 */
#include "game/racers/RideLook.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "game/racers/Tiers.h"
#include "game/track/RoadManager.h"

int32_t RideLook::PlanEntry(const std::vector<std::vector<int32_t>>& segmentSort, int32_t level,
                            int32_t entry) {
  const std::vector<int32_t>& row = segmentSort.at(static_cast<size_t>(RoadManager::PlanRow(level)));
  // Covers enterGate's starting value: -1 comes back, TriggerOf has no case for it, and SwitchRide
  // leaves the look alone.
  if (entry < 0 || static_cast<size_t>(entry) >= row.size()) return -1;
  return row[static_cast<size_t>(entry)];
}

const char* RideLook::TriggerOf(int32_t rideMode) {
  switch (rideMode) {
    case 0:
      return "Biking";
    case 1:
      return "Gliding";
    case 2:
      return "Surf";
    case 3:
      return "Board";
    default:
      return nullptr;
  }
}

void RideLook::SetEntryActive(const List& list, int64_t index, bool active) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
  if (engine::SceneObject* o = list[static_cast<size_t>(index)].Get()) o->SetActive(active);
}

void RideLook::SwitchRide(const Lists& lists, engine::Animator* animator, int32_t rideMode, int32_t tier) {
  const char* trigger = TriggerOf(rideMode);
  // Also guards the vehicles array below, as rideMode is 0 to 3 from here on.
  if (!trigger) return;
  if (animator) animator->SetTrigger(trigger);
  for (size_t i = 0; i < lists.outfits.size(); ++i)
    SetEntryActive(lists.outfits, static_cast<int64_t>(i), false);
  SetEntryActive(lists.outfits, rideMode, true);
  // With tier -1 the new outfit is already on, while the vehicles stay as they were.
  if (!Tiers::Valid(tier)) return;
  HideVehicles(lists.biking, lists.gliding, lists.surfing, lists.boarding);
  const List* vehicles[] = {&lists.biking, &lists.gliding, &lists.surfing, &lists.boarding};
  SetEntryActive(*vehicles[rideMode], tier, true);
}

void RideLook::HideVehicles(const List& biking, const List& gliding, const List& surfing,
                            const List& boarding) {
  // With 3 biking and 4 gliding entries, gliding entry 3 keeps its state.
  for (size_t i = 0; i < biking.size(); ++i) {
    auto index = static_cast<int64_t>(i);
    SetEntryActive(biking, index, false);
    SetEntryActive(gliding, index, false);
    SetEntryActive(surfing, index, false);
    SetEntryActive(boarding, index, false);
  }
}

void RideLook::ShowWeapon(const Lists& lists, int32_t weapon, int32_t tier) {
  if (!Tiers::Valid(tier)) return;
  SetEntryActive(weapon == RoadManager::kRifle ? lists.rifle : lists.archery, tier, true);
}
