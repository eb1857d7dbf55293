// Replays every saved fuzz input (tests/fuzz/regressions/<target>/*) through the same entry
// point the fuzzer found it with: each once crashed or broke a promise, and must not again.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzTargets.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRegressions = fs::path(RUNNER_SOURCE_DIR) / "tests" / "fuzz" / "regressions";

class FuzzReplay : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(FuzzReplay, SavedInputsRunCleanly) {
  const fs::path folder = kRegressions / GetParam().name;
  std::vector<fs::path> inputs;
  // A target with no saved inputs may have no folder, and directory_iterator would throw on one
  // that does not exist; such a target passes with zero inputs.
  if (fs::is_directory(folder)) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
  }
  // Directory order is unspecified, so sorting gives the same replay order from run to run.
  std::sort(inputs.begin(), inputs.end());
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    std::ifstream in(input, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    GetParam().run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  RecordProperty("inputs", static_cast<int>(inputs.size()));
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(fuzz::Targets()),
                         [](const auto& info) { return std::string(info.param.name); });

// The replay above finds folders by target name, so a misspelt folder, or one left behind by a
// renamed target, would be skipped in silence. This test walks the other way, from folder to
// target: FindTarget gives null for an unknown name, which fails the check.
TEST(FuzzReplay, EveryRegressionFolderBelongsToATarget) {
  for (const auto& entry : fs::directory_iterator(kRegressions)) {
    if (!entry.is_directory()) continue;
    EXPECT_TRUE(fuzz::FindTarget(entry.path().filename().string())) << entry.path();
  }
}

}  // namespace
