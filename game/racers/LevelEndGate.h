#pragma once
// The tape of the level-end stretch: removes its own object when the runner breaks it.

#include "engine/core/Component.h"

class LevelEndGate : public engine::Component {
  ENGINE_COMPONENT(LevelEndGate)
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};
