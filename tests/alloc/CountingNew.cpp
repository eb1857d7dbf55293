/*
 * Replaces the global operator new and delete, so allocations made through them pass through
 * Allocate or AllocateAligned, which call Note before taking memory from the C allocator. Arm
 * opens a measuring window, Disarm closes it and returns the count, and EndFrame then labels any
 * stacks printed meanwhile.
 */
#include "tests/alloc/CountingNew.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> armed{false};
std::atomic<uint64_t> counted{0};
// Per thread, so one thread printing a stack doesn't hide allocations made by another.
thread_local bool tracing = false;

bool Tracing() {
  // Read once. The lambda must not use new: Note would come back here while the static is still
  // being initialised.
  static const bool trace = [] {
    const char* v = std::getenv("ALLOC_TRACE");
    return v && v[0] == '1';
  }();
  return trace;
}

void Note() {
  if (!armed.load(std::memory_order_relaxed) || tracing) return;
  counted.fetch_add(1, std::memory_order_relaxed);
  if (!Tracing()) return;
  tracing = true;  // backtrace may allocate on its first call
  void* frames[24];
  int n = backtrace(frames, 24);
  static const char kLine[] = "---- allocation in a measured frame\n";
  (void)!write(2, kLine, sizeof kLine - 1);
  // Writes straight to the descriptor, whereas backtrace_symbols would allocate its result.
  backtrace_symbols_fd(frames, n, 2);
  tracing = false;
}

void* Allocate(std::size_t size) {
  Note();
  // malloc(0) may return null, which would look like failure here.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  Note();
  const std::size_t a = static_cast<std::size_t>(align);
  // The size is rounded up to a multiple of the alignment: 20 bytes at 16 become 32.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

}  // namespace

namespace alloc_count {

void Arm() {
  // Cleared before arming, so no counted allocation is wiped.
  counted.store(0);
  armed.store(true);
}

void EndFrame(bool counted) {
  if (!Tracing()) return;
  static const char kSteady[] = "==== steady frame\n", kOther[] = "==== other frame\n";
  if (counted)
    (void)!write(2, kSteady, sizeof kSteady - 1);
  else
    (void)!write(2, kOther, sizeof kOther - 1);
}

uint64_t Disarm() {
  armed.store(false);
  return counted.load();
}

}  // namespace alloc_count

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // An exception leaving a noexcept function would terminate the program.
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
