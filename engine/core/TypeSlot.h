#pragma once
// Numbers types draw on their first use, so the engine finds per-type things by an index rather
// than by a search comparing type names. Each family counts on its own, so its numbers stay
// dense: systems (GetSystem is asked many times a frame, and a scene's needs name systems by the
// same number) and the component types FindObjectOfType is asked for.

#include <cstddef>

namespace engine {

enum class SlotFamily { System, LookedUpType, Count };

size_t NextSlot(SlotFamily family);

template <class S>
size_t SystemSlot() {
  static const size_t slot = NextSlot(SlotFamily::System);
  return slot;
}

template <class T>
size_t LookupSlot() {
  static const size_t slot = NextSlot(SlotFamily::LookedUpType);
  return slot;
}

}  // namespace engine
