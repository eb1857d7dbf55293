#pragma once
// The look switch the runner and the rivals share: at a gate, the ride animation, the outfit
// of the ride mode and the vehicle of the tier; at the finale, the weapon of the tier.

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

class RideLook {
 public:
  using List = std::vector<engine::Ref<engine::SceneObject>>;

  // The lists a racer wears, by ride mode (outfits) and by tier (vehicles, weapons).
  struct Lists {
    const List& outfits;
    const List& biking;
    const List& gliding;
    const List& surfing;
    const List& boarding;
    const List& rifle;
    const List& archery;
  };

  // Entry `entry` of the level's plan row, or -1 when the entry lies outside the row.
  static int32_t PlanEntry(const std::vector<std::vector<int32_t>>& segmentSort, int32_t level,
                           int32_t entry);
  // Animation trigger of a ride mode: "Biking", "Gliding", "Surf", "Board"; nullptr otherwise.
  static const char* TriggerOf(int32_t rideMode);
  // The ride switch: trigger, every outfit hidden then the mode's shown, and for a tier of the
  // tier table the four vehicle lists hidden by the length of the biking list, then the mode's
  // vehicle of that tier shown. A value that is not a ride mode changes nothing.
  static void SwitchRide(const Lists& lists, engine::Animator* animator, int32_t rideMode, int32_t tier);
  // Hides entry i of the four ride vehicle lists for every i below the length of the biking
  // list; a shorter list is walked only as far as it goes.
  static void HideVehicles(const List& biking, const List& gliding, const List& surfing,
                           const List& boarding);
  // Shows the rifle (weapon 10) or the bow (any other weapon) of the tier; hides nothing.
  // A tier outside the tier table shows nothing.
  static void ShowWeapon(const Lists& lists, int32_t weapon, int32_t tier);
  // Hides or shows entry `index` of a list; a missing entry or a destroyed object is skipped.
  static void SetEntryActive(const List& list, int64_t index, bool active);
};
