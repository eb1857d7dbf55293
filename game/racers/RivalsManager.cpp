/*
 * Maps the object name seen by a trigger to that rival's component; the runner's name gives
 * nullptr, so callers must check.
 */
#include "game/racers/RivalsManager.h"

#include "game/racers/RacerNames.h"
#include "game/racers/Rivals.h"

Rivals* RivalsManager::ByName(const std::string& name) const {
  if (name == RacerNames::kFirstRival) return firstRivals.Get();
  if (name == RacerNames::kSecondRival) return secondRivals.Get();
  return nullptr;
}

void RivalsManager::Describe(engine::FieldVisitor& v) const {
  v.Field("firstRivals", firstRivals);
  v.Field("secondRivals", secondRivals);
}
