#pragma once
// The runner's forward motion: moves the runner's carrier along world +z at the shared speed
// once the run has started. The speed is shared by the whole game (gates, rocks and the
// finish write it) and keeps its value across scene loads.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class PlayerManager : public engine::Component {
  ENGINE_COMPONENT(PlayerManager)
 public:
  // The runner's parent carrier: the only object forward motion moves.
  engine::Ref<engine::SceneObject> playerMove;
  // Set by the run start and never cleared.
  bool isStart = false;
  // Runner's forward speed in world units per second; 10 until a scene start sets it.
  static float speed;

  // Base running speed that the stored head-start bonus adds to.
  static constexpr float kBaseSpeed = 19.0f;

  PlayerManager() { SetTicking(engine::TickUpdate); }

  void Start() override;
  void Update() override;
  void Describe(engine::FieldVisitor& v) const override;
  // "PlayerManager.speed".
  static void DescribeStatics(engine::FieldVisitor& v);
};
