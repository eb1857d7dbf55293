/*
 * Gives distinct numbers within a family, counting each family up from zero.
 */
#include "engine/core/TypeSlot.h"

#include <atomic>

namespace engine {

size_t NextSlot(SlotFamily family) {
  static std::atomic<size_t> next[static_cast<size_t>(SlotFamily::Count)] = {};
  return next[static_cast<size_t>(family)].fetch_add(1);
}

}  // namespace engine
