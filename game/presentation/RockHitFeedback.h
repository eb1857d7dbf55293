#pragma once
// What a rock hit looks like on a racer: the figure stumbles and rock chips fly; for the runner
// the run camera also shakes and the screen flashes red. It only watches the racer's trigger
// entries; the slow-down itself is the rock's.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class CameraShake;
class ScreenFlash;
class Sparks;
class Stumble;

class RockHitFeedback : public engine::Component {
  ENGINE_COMPONENT(RockHitFeedback)
 public:
  engine::Ref<Stumble> stumble;
  engine::Ref<Sparks> sparks;
  // The runner's only; left empty on the rivals.
  engine::Ref<CameraShake> shake;
  engine::Ref<ScreenFlash> flash;

  void OnTriggerEnter(engine::Collider& other) override;
  int Hits() const { return hits_; }

  void Describe(engine::FieldVisitor& v) const override;

 private:
  int hits_ = 0;
};
