#include "game/racers/LevelEndGate.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"

void LevelEndGate::OnTriggerEnter(engine::Collider& other) {
  if (other.GetObject().Name() != "Player") return;
  GetEngine().Destroy(&GetObject());
}
