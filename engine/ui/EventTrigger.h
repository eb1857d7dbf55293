#pragma once
// Callbacks by pointer event kind: PointerDown fires as the finger touches the element,
// PointerUp as that finger lifts (wherever it is), PointerClick when it lifts over the same
// element. Entries run in list order; entries appended during a callback wait for the next
// event.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

enum class PointerEventKind { PointerDown, PointerUp, PointerClick };

const char* PointerEventKindName(PointerEventKind kind);

struct EventTriggerEntry {
  PointerEventKind kind = PointerEventKind::PointerDown;
  std::function<void(const PointerEventData&)> callback;
};

class EventTrigger : public Component {
  ENGINE_COMPONENT(EventTrigger)
 public:
  std::vector<EventTriggerEntry> entries;

  // Runs the entries of this kind (the user interface calls it).
  void Fire(PointerEventKind kind, const PointerEventData& data);

  void Describe(FieldVisitor& v) const override;
};

}  // namespace engine
