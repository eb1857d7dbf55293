#pragma once
// A button: a click is a finger that goes down over it and lifts over it again. Click
// listeners run in the order they were added. A button that is not interactable, disabled or
// hidden takes no press and gives no click. It needs something under it that takes fingers
// (an Image on its own object or on a child, since events go up to the nearest handler).

#include "engine/core/Component.h"
#include "engine/input/Listeners.h"

namespace engine {

class Button : public Component {
  ENGINE_COMPONENT(Button)
 public:
  bool interactable = true;
  Listeners<> onClick;

  // True when it can take a press or give a click now.
  bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
  // Runs the click listeners as a finger's click would.
  void Click();
  int ClickCount() const { return clicks_; }

  void Describe(FieldVisitor& v) const override;

 private:
  int clicks_ = 0;
};

}  // namespace engine
