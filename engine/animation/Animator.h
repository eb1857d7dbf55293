#pragma once
// The animation state of an object. A trigger switches the state to the state of the same
// name at once ("Idle" until the first); the renderer poses the object from the state name
// and the time spent in it. Every trigger is kept, in order, for tests and the dump.

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Animator : public Component {
  ENGINE_COMPONENT(Animator)
 public:
  static constexpr const char* kDefaultState = "Idle";

  void SetTrigger(const std::string& name);
  const std::string& State() const { return state_; }
  // Seconds of frame time since the state began (since the animator woke for "Idle").
  float TimeInState() const;
  const std::vector<std::string>& Triggers() const { return triggers_; }

  void Awake() override;
  void Describe(FieldVisitor& v) const override;

 private:
  std::string state_ = kDefaultState;
  std::vector<std::string> triggers_;
  double stateStart_ = 0;
};

}  // namespace engine
