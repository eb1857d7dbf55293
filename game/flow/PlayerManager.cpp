/*
 * Works out the shared run speed at scene start and, once the run is on, moves the carrier along
 * z.
 */
#include "game/flow/PlayerManager.h"

#include "engine/core/Engine.h"
#include "game/flow/ProgressStore.h"

float PlayerManager::speed = 10.0f;

void PlayerManager::Start() {
  engine::Engine& e = GetEngine();
  float headStart = ProgressStore::ReadFloat(e.Prefs(), ProgressStore::kHsMultiplier);
  // Replaces the value kept from the last scene, such as the finish's 0; a stored 0.3 gives 19.3.
  speed = headStart + kBaseSpeed;
}

void PlayerManager::Update() {
  if (!isStart || !playerMove) return;
  engine::Vec3 p = playerMove->Position();
  p.z += GetEngine().DeltaTime() * speed;
  playerMove->SetPosition(p);
}

void PlayerManager::Describe(engine::FieldVisitor& v) const {
  v.Field("playerMove", playerMove);
  v.Field("isStart", isStart);
}

void PlayerManager::DescribeStatics(engine::FieldVisitor& v) { v.Field("PlayerManager.speed", speed); }
