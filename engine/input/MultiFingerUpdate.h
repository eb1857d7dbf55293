#pragma once
// While enabled, hands the fingers on the screen to its listeners once per frame (in the
// per-frame pass), with their mean movement in pixels. Frames without fingers call nobody.

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/input/Finger.h"
#include "engine/input/Listeners.h"

namespace engine {

class Input;

class MultiFingerUpdate : public Component {
  ENGINE_COMPONENT(MultiFingerUpdate)
 public:
  MultiFingerUpdate() { SetTicking(TickUpdate); }

  bool ignoreStartedOverGui = true;
  Listeners<const std::vector<const Finger*>&> onFingers;
  Listeners<Vec2> onScreenDelta;

  // Fingers handed over in the last frame that had any.
  int LastFingerCount() const { return lastCount_; }

  void Awake() override;
  void Update() override;
  void Describe(FieldVisitor& v) const override;

 private:
  Input* input_ = nullptr;
  int lastCount_ = 0;
};

}  // namespace engine
