#pragma once
// Entry points that feed untrusted bytes to the game's readers: the JSON reader, the level file
// reader, the script parser, the command line and the preferences store. The fuzzers
// (scripts/fuzz) and the replay of saved crash inputs (FuzzReplayTest) call the same ones.
// Each returns normally for any input; a broken promise aborts, so the fuzzer reports it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

struct Target {
  const char* name;  // also the folder of its inputs under tests/fuzz/regressions
  void (*run)(const uint8_t* data, size_t size);
};

const std::vector<Target>& Targets();
// The target of that name, or null.
const Target* FindTarget(const std::string& name);

}  // namespace fuzz
