// Batches of preference writes: one transaction, all kept or none, nested batches joining.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/io/Preferences.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::Preferences;
using engine::PreferencesError;

struct Planted : std::runtime_error {
  Planted() : std::runtime_error("planted") {}
};

class PreferencesBatchTest : public testing::Test {
 protected:
  // Runs `body` in a forked child (no connection may cross the fork); returns its exit code,
  // or -1 when it was killed.
  template <typename Body>
  static int InChild(Body body) {
    pid_t pid = fork();
    if (pid == 0) {
      int code = 100;
      try {
        code = body();
      } catch (...) {
      }
      _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  testsupport::TempFolder temp_{"prefs-batch"};
  fs::path dir_ = temp_.Path();
  std::string path_ = temp_.File("prefs.db");
};

TEST_F(PreferencesBatchTest, WritesAreSeenInsideAndByOthersOnlyWhenTheBatchReturns) {
  auto prefs = Preferences::Open(path_);
  auto other = Preferences::Open(path_);
  prefs->SetInt("TotalMoney", 100);
  prefs->Batch([&] {
    prefs->SetInt("TotalMoney", prefs->GetInt("TotalMoney") - 40);
    prefs->SetInt("IncomeLevel", 1);
    prefs->SetFloat("IncomeMultiplier", 1.1f);
    EXPECT_EQ(prefs->GetInt("TotalMoney"), 60);
    EXPECT_TRUE(prefs->Has("IncomeLevel"));
    EXPECT_EQ(prefs->List().size(), 3u);
    // Another connection still sees the state before the batch.
    EXPECT_EQ(other->GetInt("TotalMoney"), 100);
    EXPECT_FALSE(other->Has("IncomeLevel"));
  });
  EXPECT_EQ(other->GetInt("TotalMoney"), 60);
  EXPECT_EQ(other->GetInt("IncomeLevel"), 1);
  EXPECT_EQ(other->GetFloat("IncomeMultiplier"), 1.1f);
  // Writes after the batch commit on their own again.
  prefs->SetInt("Level", 3);
  EXPECT_EQ(other->GetInt("Level"), 3);
}

TEST_F(PreferencesBatchTest, ThrowingBatchKeepsNoneOfItsWritesAndPassesTheExceptionOn) {
  auto prefs = Preferences::Open(path_);
  prefs->SetInt("TotalMoney", 100);
  EXPECT_THROW(prefs->Batch([&] {
    prefs->SetInt("TotalMoney", 60);
    prefs->SetInt("IncomeLevel", 1);
    throw Planted();
  }),
               Planted);
  EXPECT_EQ(prefs->GetInt("TotalMoney"), 100);
  EXPECT_FALSE(prefs->Has("IncomeLevel"));
  // A write that throws inside the batch (NaN) undoes the writes before it too.
  EXPECT_THROW(prefs->Batch([&] {
    prefs->SetInt("TotalMoney", 10);
    prefs->SetFloat("IncomeMultiplier", std::nanf(""));
  }),
               PreferencesError);
  EXPECT_EQ(prefs->GetInt("TotalMoney"), 100);
  EXPECT_EQ(Preferences::Open(path_)->List().size(), 1u);
}

TEST_F(PreferencesBatchTest, NestedBatchJoinsTheOuterOne) {
  auto prefs = Preferences::Open(path_);
  auto other = Preferences::Open(path_);
  prefs->Batch([&] {
    prefs->SetInt("Level", 1);
    prefs->Batch([&] { prefs->SetInt("TotalMoney", 5); });
    // The inner batch's return commits nothing yet.
    EXPECT_FALSE(other->Has("TotalMoney"));
    // A failed inner batch drops only its own writes when the outer one goes on.
    EXPECT_THROW(prefs->Batch([&] {
      prefs->SetInt("HsLevel", 9);
      throw Planted();
    }),
                 Planted);
    EXPECT_FALSE(prefs->Has("HsLevel"));
    EXPECT_EQ(prefs->GetInt("TotalMoney"), 5);
  });
  EXPECT_EQ(other->GetInt("Level"), 1);
  EXPECT_EQ(other->GetInt("TotalMoney"), 5);
  EXPECT_FALSE(other->Has("HsLevel"));

  // An outer batch that throws after a finished inner one drops both.
  EXPECT_THROW(prefs->Batch([&] {
    prefs->Batch([&] { prefs->SetInt("Level", 2); });
    throw Planted();
  }),
               Planted);
  EXPECT_EQ(other->GetInt("Level"), 1);
}

TEST_F(PreferencesBatchTest, KilledWriterLeavesAllOrNoneOfABatch) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  std::string path = path_;
  pid_t child = fork();
  if (child == 0) {
    auto prefs = Preferences::Open(path);
    prefs->Batch([&] {
      prefs->SetInt("Level", 1);
      prefs->SetInt("TotalMoney", 1);
    });
    prefs->Batch([&] {
      prefs->SetInt("Level", 2);
      prefs->SetInt("TotalMoney", 2);
      // Killed here, inside the second batch.
      if (write(ready[1], "w", 1) != 1) _exit(2);
      pause();
    });
    _exit(0);
  }
  ASSERT_GT(child, 0);
  char done = 0;
  ASSERT_EQ(read(ready[0], &done, 1), 1);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  auto prefs = Preferences::Open(path_);
  EXPECT_EQ(prefs->GetInt("Level"), 1);
  EXPECT_EQ(prefs->GetInt("TotalMoney"), 1);
}

TEST_F(PreferencesBatchTest, CommitThatCannotBeWrittenThrowsAndKeepsNothing) {
  std::string path = path_;
  // The child caps its file size, the way a full disk stops the commit.
  int code = InChild([&] {
    auto prefs = Preferences::Open(path);
    prefs->SetInt("Level", 5);
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{256 * 1024, 256 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    std::string big(16 * 1024, 'k');
    try {
      prefs->Batch([&] {
        prefs->SetInt("Level", 6);
        for (int i = 0; i < 100; ++i) prefs->SetInt(big + std::to_string(i), i);
      });
    } catch (const PreferencesError&) {
      // The connection is usable again and holds the state before the batch.
      return prefs->GetInt("Level") == 5 && !prefs->Has(big + "0") ? 0 : 4;
    }
    return 5;
  });
  EXPECT_EQ(code, 0);
  auto prefs = Preferences::Open(path_);
  EXPECT_EQ(prefs->GetInt("Level"), 5);
  EXPECT_EQ(prefs->List().size(), 1u);
}

}  // namespace
