#pragma once
// A counting operator new for this test program: while armed, every heap allocation made
// through new is counted (and, with ALLOC_TRACE=1 in the environment, its call stack printed to
// stderr, to find where it came from).

#include <cstdint>

namespace alloc_count {

void Arm();
// Disarms and returns the allocations made since Arm.
uint64_t Disarm();
// With ALLOC_TRACE=1, ends the traces of one frame with whether it counted.
void EndFrame(bool counted);

}  // namespace alloc_count
