/*
 * Runs and counts clicks, dropping those that arrive while the button is not interactable.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Click() {
  if (!IsInteractable()) return;
  // Counted first, so listeners already see this click in ClickCount().
  ++clicks_;
  onClick.Invoke();
}

void Button::Describe(FieldVisitor& v) const {
  v.Field("interactable", interactable);
  v.Field("listeners", onClick.Count());
  v.Field("clicks", clicks_);
}

}  // namespace engine
