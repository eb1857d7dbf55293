#pragma once
// The records the services keep for tests and the state dump (sounds played, haptic pulses,
// analytics events, log lines) keep only their newest entries when a scene loads, so a long run
// of many scene loads holds flat memory; each kind counts what it let go, and the dump shows it.
// Within a scene nothing is dropped, so positions in a list stay valid until the next load.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Records of each kind kept across a scene load: several scenes' worth.
inline constexpr size_t kKeptRecords = 256;

// Drops the oldest records beyond the newest `keep`, adding their number to `dropped`.
template <class T>
void KeepNewest(std::vector<T>& records, uint64_t& dropped, size_t keep = kKeptRecords) {
  if (records.size() <= keep) return;
  const size_t drop = records.size() - keep;
  records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(drop));
  dropped += drop;
}

}  // namespace engine
