/*
 * Passes a pointer event to the callbacks registered for its kind, and reports which kinds are
 * registered.
 */
#include "engine/ui/EventTrigger.h"

#include <string>

namespace engine {

const char* PointerEventKindName(PointerEventKind kind) {
  switch (kind) {
    case PointerEventKind::PointerDown:
      return "PointerDown";
    case PointerEventKind::PointerUp:
      return "PointerUp";
    case PointerEventKind::PointerClick:
      return "PointerClick";
  }
  return "?";
}

void EventTrigger::Fire(PointerEventKind kind, const PointerEventData& data) {
  if (!IsActiveAndEnabled()) return;
  // A copy, so callbacks may add entries or change the list.
  const std::vector<EventTriggerEntry> snapshot = entries;
  // An entry that a callback removes from the list still runs for this event, because the loop
  // walks the copy.
  for (const EventTriggerEntry& e : snapshot) {
    // Calling an empty std::function would throw, so entries without a callback are skipped.
    if (e.kind == kind && e.callback) e.callback(data);
  }
}

void EventTrigger::Describe(FieldVisitor& v) const {
  std::vector<std::string> kinds;
  for (const EventTriggerEntry& e : entries) kinds.push_back(PointerEventKindName(e.kind));
  v.Field("entries", kinds);
}

}  // namespace engine
