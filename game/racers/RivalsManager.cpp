#include "game/racers/RivalsManager.h"

#include "game/racers/Rivals.h"

Rivals* RivalsManager::ByName(const std::string& name) const {
  if (name == "Rivals1") return firstRivals.Get();
  if (name == "Rivals2") return secondRivals.Get();
  return nullptr;
}

void RivalsManager::Describe(engine::FieldVisitor& v) const {
  v.Field("firstRivals", firstRivals);
  v.Field("secondRivals", secondRivals);
}
