/*
 * Filters trigger contacts by object name, so a rival crossing the line leaves the tape standing.
 */
#include "game/racers/LevelEndGate.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "game/racers/RacerNames.h"

void LevelEndGate::OnTriggerEnter(engine::Collider& other) {
  if (!RacerNames::IsPlayer(other.GetObject().Name())) return;
  GetEngine().Destroy(&GetObject());
}
