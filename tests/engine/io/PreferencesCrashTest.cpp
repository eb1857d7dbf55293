// A writer of preferences killed at random moments, again and again: after every kill the
// database passes its checks and holds every write the writer saw return, and every batch
// whole. RUNNER_CRASHTEST_KILLS sets the number of kills (scripts/crashtest N); 20 by default.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "engine/io/Preferences.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::Preferences;

constexpr int kKeys = 40;
constexpr int kPerCycle = 100000;  // counter values a cycle may use; values only ever grow

// A batch stands for a purchase: the count, and the balance and factor that follow from it.
int MoneyFor(int count) { return 2000000000 - count; }
float FactorFor(int count) { return static_cast<float>(count % 1000) * 0.5f; }

// Writes increasing values until killed, acknowledging each write once it has returned:
// "s KEY VALUE" for a single write, "b COUNT" for a batch.
[[noreturn]] void Writer(const std::string& path, int start, int ackFd) {
  auto prefs = Preferences::Open(path);
  for (int i = start;; ++i) {
    std::string ack;
    if (i % 3 == 0) {
      prefs->Batch([&] {
        prefs->SetInt("TotalMoney", MoneyFor(i));
        prefs->SetInt("IncomeLevel", i);
        prefs->SetFloat("IncomeMultiplier", FactorFor(i));
      });
      ack = "b " + std::to_string(i) + "\n";
    } else {
      std::string key = "k" + std::to_string(i % kKeys);
      prefs->SetInt(key, i);
      ack = "s " + key + " " + std::to_string(i) + "\n";
    }
    if (write(ackFd, ack.data(), ack.size()) != static_cast<ssize_t>(ack.size())) _exit(3);
  }
}

int Kills() {
  const char* text = std::getenv("RUNNER_CRASHTEST_KILLS");
  int kills = text ? std::atoi(text) : 0;
  return kills > 0 ? kills : 20;
}

// SQLite's full integrity check, run by SQLite itself beside our own open.
std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    } else {
      result = std::string("cannot check: ") + sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return result;
}

TEST(PreferencesCrash, KilledWritersLoseNoAcknowledgedWriteAndLeaveTheStoreIntact) {
  const testsupport::TempFolder temp("prefs-crash");
  const fs::path dir = temp.Path();
  const std::string path = (dir / "prefs.db").string();
  std::mt19937 random(std::random_device{}());
  // Every other kill lands within the first 3 ms (while the store is opened or set up), the
  // others anywhere up to some fifty writes in.
  std::uniform_int_distribution<int> earlyUs(0, 3000);
  std::uniform_int_distribution<int> lateUs(0, 30000);

  std::map<std::string, int> acked;  // last acknowledged value per key
  int ackedBatch = -1;
  int totalAcks = 0;
  const int kills = Kills();
  for (int cycle = 0; cycle < kills; ++cycle) {
    SCOPED_TRACE("kill " + std::to_string(cycle + 1) + " of " + std::to_string(kills));
    // Every tenth writer starts a new store, so kills also land while one is being made.
    if (cycle % 10 == 0) {
      for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path + suffix);
      acked.clear();
      ackedBatch = -1;
    }
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const int start = cycle * kPerCycle;
    pid_t child = fork();
    if (child == 0) {
      close(pipeFds[0]);
      Writer(path, start, pipeFds[1]);
    }
    close(pipeFds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(cycle % 2 ? lateUs(random) : earlyUs(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself (status " << status << ")";

    std::string acks;
    char buffer[4096];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
      acks.append(buffer, static_cast<size_t>(got));
    close(pipeFds[0]);
    for (size_t at = 0, end; (end = acks.find('\n', at)) != std::string::npos; at = end + 1) {
      std::string line = acks.substr(at, end - at);
      ++totalAcks;
      if (line[0] == 'b') {
        ackedBatch = std::stoi(line.substr(2));
      } else {
        size_t space = line.find(' ', 2);
        acked[line.substr(2, space - 2)] = std::stoi(line.substr(space + 1));
      }
    }
    if (!fs::exists(path)) {
      ASSERT_TRUE(acked.empty() && ackedBatch < 0) << "acknowledged writes but no database";
      continue;
    }

    ASSERT_EQ(IntegrityCheck(path), "ok") << [&] {
      std::string files;
      for (const auto& entry : fs::directory_iterator(dir)) {
        files += entry.path().filename().string() + " (" + std::to_string(entry.file_size()) + ") ";
      }
      return files;
    }();
    std::unique_ptr<Preferences> prefs;
    ASSERT_NO_THROW(prefs = Preferences::OpenReadOnly(path));
    for (const auto& [key, value] : acked) {
      // The write after the last acknowledged one may have committed unseen: never less.
      int stored = prefs->GetInt(key);
      ASSERT_GE(stored, value) << key;
      ASSERT_LT(stored, start + kPerCycle) << key;
    }
    if (prefs->Has("IncomeLevel")) {
      int count = prefs->GetInt("IncomeLevel");
      ASSERT_GE(count, ackedBatch);
      ASSERT_EQ(prefs->GetInt("TotalMoney"), MoneyFor(count)) << "half a batch";
      ASSERT_EQ(prefs->GetFloat("IncomeMultiplier"), FactorFor(count)) << "half a batch";
    } else {
      ASSERT_LT(ackedBatch, 0);
    }
  }
  // The next launch clears what a writer killed while making a store left beside it.
  Preferences::Open(path);
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
  }
  RecordProperty("kills", kills);
  RecordProperty("acknowledgedWrites", totalAcks);
  std::printf("%d kills, %d acknowledged writes checked\n", kills, totalAcks);
}

}  // namespace
