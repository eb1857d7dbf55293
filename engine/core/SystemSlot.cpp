/*
 * Gives callers on any thread distinct numbers, counting up from zero.
 */
#include "engine/core/SystemSlot.h"

#include <atomic>

namespace engine {

size_t NextSystemSlot() {
  static std::atomic<size_t> next{0};
  return next.fetch_add(1);
}

}  // namespace engine
