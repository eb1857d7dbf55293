#include "engine/input/MultiFingerUpdate.h"

#include "engine/Engine.h"
#include "engine/input/Input.h"

namespace engine {

void MultiFingerUpdate::Awake() { input_ = GetEngine().GetSystem<Input>(); }

void MultiFingerUpdate::Update() {
  if (!input_) return;
  std::vector<const Finger*> fingers = input_->GetFingers(ignoreStartedOverGui);
  if (fingers.empty()) return;
  lastCount_ = static_cast<int>(fingers.size());
  onFingers.Invoke(fingers);
  if (IsActiveAndEnabled()) onScreenDelta.Invoke(Input::AverageScreenDelta(fingers));
}

void MultiFingerUpdate::Describe(FieldVisitor& v) const {
  v.Field("ignoreStartedOverGui", ignoreStartedOverGui);
  v.Field("lastFingerCount", lastCount_);
  v.Field("listeners", onFingers.Count() + onScreenDelta.Count());
}

}  // namespace engine
