// libFuzzer's entry for one fuzz target, picked by the FUZZ_TARGET name it is built with
// (scripts/fuzz builds one binary per target).

#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Target* target = [] {
    const fuzz::Target* found = fuzz::FindTarget(FUZZ_TARGET);
    if (!found) {
      std::fprintf(stderr, "fuzz: no target named %s\n", FUZZ_TARGET);
      std::abort();
    }
    return found;
  }();
  target->run(data, size);
  return 0;
}
