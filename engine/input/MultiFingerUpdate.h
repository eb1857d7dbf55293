#pragma once
// While enabled, takes the fingers on the screen once per frame (in the per-frame pass) and
// hands them on: to its listeners, with their mean movement in pixels, and, when turnPitchYaw
// is set, to the enabled FingerPitchYaw on its own object, which turns its camera by that
// movement within its limits. Disabling either component stops the turn. Frames without
// fingers call nobody.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/Finger.h"
#include "engine/input/Listeners.h"

namespace engine {

class Input;

class MultiFingerUpdate : public Component {
  ENGINE_COMPONENT(MultiFingerUpdate)
 public:
  MultiFingerUpdate() { SetTicking(TickUpdate); }

  bool ignoreStartedOverGui = true;
  bool turnPitchYaw = true;
  Listeners<const std::vector<const Finger*>&> onFingers;
  Listeners<Vec2> onScreenDelta;

  // Fingers handed over in the last frame that had any.
  int LastFingerCount() const { return lastCount_; }

  void Awake() override;
  void Update() override;
  void Describe(FieldVisitor& v) const override;

 private:
  void TurnPitchYaw(Vec2 screenDelta);

  Input* input_ = nullptr;
  int lastCount_ = 0;
  std::vector<const Finger*> fingers_;  // this frame's, its room kept across frames
};

}  // namespace engine
