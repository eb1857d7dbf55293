#pragma once
// A number each engine system type draws on its first use, so the engine finds a system by an
// index rather than by a search comparing type names (GetSystem is asked many times a frame),
// and a scene's needs name systems by the same number.

#include <cstddef>

namespace engine {

size_t NextSystemSlot();

template <class S>
size_t SystemSlot() {
  static const size_t slot = NextSystemSlot();
  return slot;
}

}  // namespace engine
