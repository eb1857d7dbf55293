// Where the user's data goes: the environment's folders, else the user database's home, and
// never a folder shared with other users.

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Application.h"
#include "tests/engine/io/Unprivileged.h"

namespace {

using engine::Application;

struct FolderCase {
  const char* name;
  const char* xdg;                // null: unset
  const char* home;               // null: unset
  const char* expected;           // null: the user database's home + "/.local/share/runner"
  const char* refusal = nullptr;  // refused instead, saying this
};

class UserDataFolder : public ::testing::TestWithParam<FolderCase> {};

// Each case runs in a child, so the test program's own environment stays as it was.
TEST_P(UserDataFolder, ComesFromTheEnvironmentOrTheUserDatabase) {
  const FolderCase& c = GetParam();
  std::string expected =
      c.expected ? c.expected : std::string(getpwuid(getuid())->pw_dir) + "/.local/share/runner";
  pid_t child = fork();
  if (child == 0) {
    c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
    c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    try {
      const std::string found = Application::FindPersistentDataPath();
      _exit(!c.refusal && found == expected ? 0 : 1);
    } catch (const std::runtime_error& error) {
      _exit(c.refusal && std::string(error.what()).find(c.refusal) != std::string::npos ? 0 : 2);
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << (c.refusal ? c.refusal : expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserDataFolder,
    ::testing::Values(FolderCase{"XdgFirst", "/x/data", "/tmp", "/x/data/runner"},
                      FolderCase{"HomeWithoutXdg", nullptr, "/tmp", "/tmp/.local/share/runner"},
                      FolderCase{"EmptyXdgIsUnset", "", "/tmp", "/tmp/.local/share/runner"},
                      FolderCase{"RelativeXdgIsIgnored", "data", "/tmp", "/tmp/.local/share/runner"},
                      FolderCase{"NeitherSet", nullptr, nullptr, nullptr},
                      FolderCase{"BothEmpty", "", "", nullptr},
                      // A set HOME is never passed over for another folder, nor made.
                      FolderCase{"RelativeHomeIsRefused", nullptr, "home", nullptr,
                                 "HOME is 'home', not an absolute path"},
                      FolderCase{"MissingHomeIsRefused", nullptr, "/no/such/home", nullptr,
                                 "HOME is '/no/such/home', which is not an existing folder"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserDataFolderRefusal, AUserWithoutAHomeIsRefusedNotSentToASharedFolder) {
  // "nobody" has the home /nonexistent; when the tests run as another user without a home the
  // same holds, otherwise there is no such user to try.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become a user without a home folder";
  for (const char* xdg : {static_cast<const char*>(nullptr), "data"}) {
    int code = unprivileged::Run([xdg] {
      xdg ? setenv("XDG_DATA_HOME", xdg, 1) : unsetenv("XDG_DATA_HOME");
      unsetenv("HOME");
      const std::string said =
          xdg ? "XDG_DATA_HOME is 'data', not an absolute path, so it is ignored, HOME is unset"
              : "XDG_DATA_HOME is unset, HOME is unset";
      try {
        std::string folder = Application::FindPersistentDataPath();
        fprintf(stderr, "got %s\n", folder.c_str());
        return 1;
      } catch (const std::runtime_error& error) {
        std::string what = error.what();
        return what.find("set HOME") != std::string::npos && what.find(said) != std::string::npos &&
                       what.find("/tmp") == std::string::npos
                   ? 0
                   : 2;
      }
    });
    EXPECT_EQ(code, 0) << (xdg ? xdg : "XDG_DATA_HOME unset");
  }
}

}  // namespace
