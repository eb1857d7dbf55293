// First-play initialisation over a real preferences database.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/io/Preferences.h"
#include "game/flow/ProgressStore.h"
#include "tests/support/TempFolder.h"

namespace {

// The progress tests run against a database file in a temporary folder and compare its entire
// contents, so a stray key or a wrong number type fails as surely as a wrong value. Contents reads
// each entry into a map of these records, which keep the type beside the value. Tests write and
// read through ProgressStore, and call InitFirstPlay or WriteTogether in between. The last test
// covers SaturatingAdd and needs no store.
struct Stored {
  bool isFloat;
  float value;
  bool operator==(const Stored&) const = default;
};
using Store = std::map<std::string, Stored>;

class ProgressStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { prefs_ = engine::Preferences::Open(temp_.File("prefs.db")); }
  void TearDown() override { prefs_.reset(); }

  Store Contents() const {
    Store out;
    for (const auto& e : prefs_->List()) {
      // Integers are widened to float so one record type serves both kinds. This is exact for the
      // small numbers used here, but not for all integers beyond 2^24.
      out[e.key] = {e.isFloat, e.isFloat ? e.floatValue : static_cast<float>(e.intValue)};
    }
    return out;
  }

  // Declared before prefs_, so it is destroyed after it and the folder outlives the open database.
  testsupport::TempFolder temp_{"progress"};
  std::unique_ptr<engine::Preferences> prefs_;
};

TEST_F(ProgressStoreTest, FreshStoreGetsTheFirstPlayValuesAndNothingElse) {
  // Reading a missing key yields zero and stores nothing: no Level entry appears in the contents
  // checked below.
  EXPECT_EQ(ProgressStore::ReadInt(*prefs_, ProgressStore::kLevel), 0);
  EXPECT_EQ(ProgressStore::ReadFloat(*prefs_, ProgressStore::kIncomeMultiplier), 0.0f);
  ProgressStore::InitFirstPlay(*prefs_);
  EXPECT_EQ(
      Contents(),
      (Store{{"FirstPlay", {false, 1}}, {"HsMultiplier", {true, 0.0f}}, {"IncomeMultiplier", {true, 1.0f}}}));
  // A second scene start finds the marker and writes nothing.
  ProgressStore::WriteFloat(*prefs_, ProgressStore::kIncomeMultiplier, 1.5f);
  ProgressStore::InitFirstPlay(*prefs_);
  EXPECT_EQ(ProgressStore::ReadFloat(*prefs_, ProgressStore::kIncomeMultiplier), 1.5f);
}

// The marker counts by being present, not by its value, so 2 and -1 block the initialisation just
// as 1 does. The multiplier then stays absent and reads as 0 instead of 1.
TEST_F(ProgressStoreTest, AnyStoredMarkerSkipsTheInitialisation) {
  for (int marker : {1, 2, -1}) {
    SCOPED_TRACE(marker);
    ProgressStore::WriteInt(*prefs_, ProgressStore::kFirstPlay, marker);
    ProgressStore::WriteInt(*prefs_, ProgressStore::kLevel, 7);
    ProgressStore::InitFirstPlay(*prefs_);
    EXPECT_EQ(Contents(), (Store{{"FirstPlay", {false, static_cast<float>(marker)}}, {"Level", {false, 7}}}));
    EXPECT_EQ(ProgressStore::ReadFloat(*prefs_, ProgressStore::kIncomeMultiplier), 0.0f);
  }
}

TEST_F(ProgressStoreTest, FirstPlayLeavesProgressAlone) {
  ProgressStore::WriteInt(*prefs_, ProgressStore::kLevel, 4);
  ProgressStore::WriteInt(*prefs_, ProgressStore::kTotalMoney, 250);
  ProgressStore::WriteInt(*prefs_, ProgressStore::kIncomeLevel, 2);
  ProgressStore::WriteInt(*prefs_, ProgressStore::kHsLevel, 3);
  ProgressStore::InitFirstPlay(*prefs_);
  EXPECT_EQ(Contents(), (Store{{"FirstPlay", {false, 1}},
                               {"HsLevel", {false, 3}},
                               {"HsMultiplier", {true, 0.0f}},
                               {"IncomeLevel", {false, 2}},
                               {"IncomeMultiplier", {true, 1.0f}},
                               {"Level", {false, 4}},
                               {"TotalMoney", {false, 250}}}));
}

TEST_F(ProgressStoreTest, WriteTogetherKeepsAllOfAStepOrNone) {
  ProgressStore::WriteInt(*prefs_, ProgressStore::kTotalMoney, 300);
  // A second connection to the same file sees just what has been committed, which lets the test
  // look at a step from outside while it is still running.
  auto other = engine::Preferences::Open(temp_.File("prefs.db"));
  auto purchase = [&] {
    ProgressStore::WriteInt(*prefs_, ProgressStore::kTotalMoney,
                            ProgressStore::ReadInt(*prefs_, ProgressStore::kTotalMoney) - 100);
    ProgressStore::WriteInt(*prefs_, ProgressStore::kIncomeLevel, 1);
    // Nothing of the step shows outside before it ends.
    EXPECT_EQ(ProgressStore::ReadInt(*other, ProgressStore::kTotalMoney), 300);
  };
  // The exception comes after both writes, so it must undo them and still reach the caller. The
  // contents afterwards hold the old 300 and no IncomeLevel key.
  EXPECT_THROW(ProgressStore::WriteTogether(*prefs_,
                                            [&] {
                                              purchase();
                                              throw std::runtime_error("crash in the middle");
                                            }),
               std::runtime_error);
  EXPECT_EQ(Contents(), (Store{{"TotalMoney", {false, 300}}}));
  // The same step now ends normally on the same store: 300 - 100 = 200, visible through the other
  // connection.
  ProgressStore::WriteTogether(*prefs_, purchase);
  EXPECT_EQ(ProgressStore::ReadInt(*other, ProgressStore::kTotalMoney), 200);
  EXPECT_EQ(ProgressStore::ReadInt(*other, ProgressStore::kIncomeLevel), 1);
}

}  // namespace

TEST(SaturatingAddTest, AddsWithinTheRangeAndStopsAtItsEnds) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  EXPECT_EQ(ProgressStore::SaturatingAdd(100, 20), 120);
  EXPECT_EQ(ProgressStore::SaturatingAdd(-5, 3), -2);
  // The plain sum would pass the largest int by 15, and the next one would fall one below the
  // smallest, so both stop at the limit.
  EXPECT_EQ(ProgressStore::SaturatingAdd(kMax - 5, 20), kMax);
  EXPECT_EQ(ProgressStore::SaturatingAdd(kMin + 1, -2), kMin);
}
