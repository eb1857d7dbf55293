#pragma once
// Runs the runner binary (or any command) from a test and collects what it printed, in a
// scratch folder of the test's own that also holds its preferences and user data.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"

namespace testsupport {

struct Result {
  int code;            // exit status, or -1 when the command did not exit normally
  std::string output;  // whatever the command printed
};

// `cmd` goes to the shell as it stands; add "2>&1" to capture the error stream too.
inline Result RunCommand(const std::string& cmd) {
  Result r{-1, ""};
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), pipe)) r.output.append(buf.data(), n);
  int status = pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The runner with `args`, standard output and errors together.
inline Result RunRunner(const std::string& args) {
  return RunCommand(std::string(RUNNER_BINARY) + " " + args + " 2>&1");
}

// A fresh folder per test; the user data folder points into it, so no run touches the
// developer's own progress or event log.
class RunnerFolderTest : public testing::Test {
 protected:
  void SetUp() override { setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1); }
  std::string Prefs() const { return "--prefs " + temp_.File("prefs.db"); }

  TempFolder temp_{"runner"};
  std::filesystem::path dir_ = temp_.Path();
};

}  // namespace testsupport
