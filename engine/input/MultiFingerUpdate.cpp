/*
 * Gathers the frame's fingers from Input, then calls the finger listeners, the movement listeners
 * and finally the pitch and yaw turn, stopping as soon as a listener has made this component
 * inactive.
 */
#include "engine/input/MultiFingerUpdate.h"

#include "engine/core/Engine.h"
#include "engine/input/FingerPitchYaw.h"
#include "engine/input/Input.h"

namespace engine {

void MultiFingerUpdate::Awake() { input_ = GetEngine().GetSystem<Input>(); }

void MultiFingerUpdate::Update() {
  if (!input_) return;
  std::vector<const Finger*>& fingers = fingers_;
  input_->GetFingers(ignoreStartedOverGui, fingers);
  // Returning here leaves lastCount_ at its earlier value.
  if (fingers.empty()) return;
  lastCount_ = static_cast<int>(fingers.size());
  // Taken before any listener runs, so both the movement listeners and the turn use the same
  // value.
  const Vec2 delta = Input::AverageScreenDelta(fingers);
  onFingers.Invoke(fingers);
  // A listener may have disabled this component or destroyed its object.
  if (!IsActiveAndEnabled()) return;
  onScreenDelta.Invoke(delta);
  // Checked again because the movement listeners may have disabled the component as well.
  if (IsActiveAndEnabled() && turnPitchYaw) TurnPitchYaw(delta);
}

void MultiFingerUpdate::TurnPitchYaw(Vec2 screenDelta) {
  GetObject().AnyComponent<FingerPitchYaw>([&](FingerPitchYaw* p) {
    if (p->IsActiveAndEnabled()) p->Rotate(screenDelta);
    return false;
  });
}

void MultiFingerUpdate::Describe(FieldVisitor& v) const {
  v.Field("ignoreStartedOverGui", ignoreStartedOverGui);
  v.Field("turnPitchYaw", turnPitchYaw);
  v.Field("lastFingerCount", lastCount_);
  v.Field("listeners", onFingers.Count() + onScreenDelta.Count());
}

}  // namespace engine
