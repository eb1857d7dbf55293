/*
 * Measures time in a state by subtracting engine times as doubles and narrowing only the
 * difference, so precision does not fade as the run grows longer.
 */
#include "engine/animation/Animator.h"

#include "engine/core/Engine.h"

namespace engine {

void Animator::Awake() { stateStart_ = GetEngine().TimeExact(); }

// Repeating the current state's trigger restarts its clock.
void Animator::SetTrigger(const std::string& name) {
  triggers_.push_back(name);
  state_ = name;
  stateStart_ = GetEngine().TimeExact();
}

float Animator::TimeInState() const { return static_cast<float>(GetEngine().TimeExact() - stateStart_); }

void Animator::Describe(FieldVisitor& v) const {
  v.Field("state", state_);
  v.Field("timeInState", TimeInState());
  v.Field("triggers", triggers_);
}

}  // namespace engine
