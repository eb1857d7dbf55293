// The preferences store over the browser's local storage, run under Node with a stand-in
// storage: typed round trips, refusals, listing, batches and a storage that fails.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/io/Preferences.h"
#include "tests/web/unit/StorageShim.h"

namespace {

using engine::Preferences;
using engine::PreferencesError;

// Each test gets an open store named "store" over an empty storage; a key K of it is the raw item
// "store/K".
class LocalStoragePreferences : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before Open: a storage left disabled by an earlier test would make Open throw,
    // and leftover items would show up in List and Count.
    storage_shim::Reset();
    prefs = Preferences::Open("store");
  }
  std::unique_ptr<Preferences> prefs;
};

struct IntCase {
  int value;
  const char* item;
};
// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class IntRoundTrip : public LocalStoragePreferences, public ::testing::WithParamInterface<IntCase> {};

TEST_P(IntRoundTrip, ReadsBackAndIsStoredAsText) {
  prefs->SetInt("K", GetParam().value);
  EXPECT_EQ(prefs->GetInt("K"), GetParam().value);
  // Item gives an optional, so a missing item fails the comparison instead of being read as text.
  EXPECT_EQ(storage_shim::Item("store/K"), std::string(GetParam().item));
  // A new store over the same storage (a reload) reads the same.
  EXPECT_EQ(Preferences::Open("store")->GetInt("K"), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Values, IntRoundTrip,
                         ::testing::Values(IntCase{0, "int:0"}, IntCase{-1, "int:-1"},
                                           IntCase{INT_MAX, "int:2147483647"},
                                           IntCase{INT_MIN, "int:-2147483648"}));

class FloatRoundTrip : public LocalStoragePreferences, public ::testing::WithParamInterface<float> {};

TEST_P(FloatRoundTrip, ReadsBackBitForBit) {
  prefs->SetFloat("F", GetParam());
  float back = Preferences::Open("store")->GetFloat("F");
  // 0.0f and -0.0f compare equal, so only the sign bit shows that the minus of -0.0f survived.
  EXPECT_EQ(std::signbit(back), std::signbit(GetParam()));
  EXPECT_EQ(back, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Values, FloatRoundTrip,
                         ::testing::Values(0.0f, -0.0f, 0.1f, 1.1f, 2.0000002f, 3.4028235e38f, 1e-45f,
                                           -123456.789f, std::numeric_limits<float>::infinity()));

TEST_F(LocalStoragePreferences, AbsentKeysAndTheOtherTypeReadZero) {
  EXPECT_EQ(prefs->GetInt("Nothing"), 0);
  EXPECT_EQ(prefs->GetFloat("Nothing"), 0.0f);
  EXPECT_FALSE(prefs->Has("Nothing"));
  prefs->SetInt("I", 5);
  prefs->SetFloat("F", 2.5f);
  EXPECT_EQ(prefs->GetFloat("I"), 0.0f);
  EXPECT_EQ(prefs->GetInt("F"), 0);
  // A write of the other type replaces the value.
  prefs->SetFloat("I", 0.5f);
  EXPECT_EQ(prefs->GetInt("I"), 0);
  EXPECT_EQ(prefs->GetFloat("I"), 0.5f);
}

// Each text is planted raw, past the checks of SetInt and SetFloat. Among them are a number too
// large for int, a blank before the digits, a NaN and a 7 without its type.
TEST_F(LocalStoragePreferences, ItemsThatAreNotOneKindReadAsAbsent) {
  for (const char* item :
       {"int:", "int:1.5", "int:99999999999", "int: 3", "float:abc", "float:nan", "7", ""}) {
    storage_shim::Plant("store/Bad", item);
    EXPECT_FALSE(prefs->Has("Bad")) << item;
    EXPECT_EQ(prefs->GetInt("Bad"), 0) << item;
    EXPECT_TRUE(prefs->List().empty()) << item;
  }
}

TEST_F(LocalStoragePreferences, RefusesWhatItCouldNotReadBack) {
  EXPECT_THROW(prefs->SetInt("", 1), PreferencesError);
  // The byte 0xff never occurs in valid UTF-8, so this key is not text.
  EXPECT_THROW(prefs->SetInt("bad\xff", 1), PreferencesError);
  EXPECT_THROW(prefs->SetFloat("N", std::nanf("")), PreferencesError);
  // The refusals come before anything is stored, and opening the store has left no item behind
  // either.
  EXPECT_EQ(storage_shim::Count(), 0);
}

TEST_F(LocalStoragePreferences, ListsItsOwnKeysInByteOrder) {
  // The last but two keys include a two-byte UTF-8 letter, whose bytes lie above ASCII: it must
  // sort last, which a comparison of signed chars would get wrong. Capitals sort before small
  // letters.
  for (const char* key : {"b", "a", "B", "\xc3\xa9", "aa", "Z"}) prefs->SetInt(key, 1);
  storage_shim::Plant("other/a", "int:1");
  // Shares the letters of "store" but not the slash, so a match on the bare name would wrongly
  // list it.
  storage_shim::Plant("storeX/a", "int:1");
  std::vector<std::string> keys;
  for (const auto& entry : prefs->List()) keys.push_back(entry.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"B", "Z", "a", "aa", "b", "\xc3\xa9"}));
}

// The fixture's store was opened while the storage still worked, so a storage that fails later is
// covered as well as one that fails at opening.
TEST_F(LocalStoragePreferences, StoreThatCannotWriteThrowsAndKeepsNothing) {
  storage_shim::SetDisabled(true);
  EXPECT_THROW(Preferences::Open("elsewhere"), PreferencesError);
  EXPECT_THROW(prefs->SetInt("K", 1), PreferencesError);
  EXPECT_FALSE(prefs->Has("K"));
}

TEST_F(LocalStoragePreferences, ReadOnlyStoreReadsAndRefusesWrites) {
  prefs->SetInt("K", 3);
  auto reader = Preferences::OpenReadOnly("store");
  EXPECT_EQ(reader->GetInt("K"), 3);
  EXPECT_THROW(reader->SetInt("K", 4), PreferencesError);
  // Read through the writing store, to show that the refused 4 did not reach the shared storage.
  EXPECT_EQ(prefs->GetInt("K"), 3);
}

TEST_F(LocalStoragePreferences, BatchIsSeenInsideAndStoredTogether) {
  prefs->SetInt("A", 1);
  prefs->Batch([&] {
    prefs->SetInt("A", 2);
    prefs->SetFloat("B", 0.5f);
    EXPECT_EQ(prefs->GetInt("A"), 2);
    // The list merges pending writes with stored ones: A counts once though written twice, and B
    // is there before it is stored.
    EXPECT_EQ(prefs->List().size(), 2u);
    // Nothing reaches the storage before the batch ends.
    EXPECT_EQ(storage_shim::Item("store/A"), std::string("int:1"));
  });
  EXPECT_EQ(storage_shim::Item("store/A"), std::string("int:2"));
  EXPECT_EQ(Preferences::Open("store")->GetFloat("B"), 0.5f);
}

TEST_F(LocalStoragePreferences, BatchThatThrowsKeepsNoneOfItsWrites) {
  prefs->SetInt("A", 1);
  // The exception thrown inside must come out of Batch unchanged in type, after its writes are
  // dropped.
  EXPECT_THROW(prefs->Batch([&] {
    prefs->SetInt("A", 2);
    prefs->SetInt("C", 3);
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_EQ(prefs->GetInt("A"), 1);
  EXPECT_FALSE(prefs->Has("C"));
  // The store works on as before.
  prefs->SetInt("C", 4);
  EXPECT_EQ(storage_shim::Item("store/C"), std::string("int:4"));
}

// The inner exception is caught inside the outer batch, which therefore goes on. Dropping the
// inner writes must bring back the outer batch's pending 1 for Outer, not the 9 and not an absent
// key.
TEST_F(LocalStoragePreferences, NestedBatchThatThrowsDropsOnlyItsOwnWrites) {
  prefs->Batch([&] {
    prefs->SetInt("Outer", 1);
    EXPECT_THROW(prefs->Batch([&] {
      prefs->SetInt("Inner", 2);
      prefs->SetInt("Outer", 9);
      throw std::runtime_error("inner");
    }),
                 std::runtime_error);
    // A nested batch that ends joins the outer one: seen, not yet stored.
    prefs->Batch([&] { prefs->SetInt("Joined", 3); });
    EXPECT_TRUE(prefs->Has("Joined"));
    EXPECT_FALSE(storage_shim::Item("store/Joined").has_value());
  });
  EXPECT_EQ(prefs->GetInt("Outer"), 1);
  EXPECT_FALSE(prefs->Has("Inner"));
  EXPECT_EQ(prefs->GetInt("Joined"), 3);
}

// Each item holds 12 characters, 7 of name and 5 of value, so the quota becomes 24 + 2 = 26. A and
// B can change from 1 to 2 in place, but C would need 12 more. The batch must then undo what it
// had already written.
TEST_F(LocalStoragePreferences, BatchTheStorageRefusesHalfwayLeavesTheOldValues) {
  prefs->SetInt("A", 1);
  prefs->SetInt("B", 1);
  // New values of the same size fit; the new key C does not.
  storage_shim::SetRoomLeft(2);
  EXPECT_THROW(prefs->Batch([&] {
    prefs->SetInt("A", 2);
    prefs->SetInt("B", 2);
    prefs->SetInt("C", 2);
  }),
               PreferencesError);
  storage_shim::SetRoomLeft(-1);
  // A newly opened store reads what the storage holds, not anything the first store may still keep
  // in memory.
  auto reloaded = Preferences::Open("store");
  EXPECT_EQ(reloaded->GetInt("A"), 1);
  EXPECT_EQ(reloaded->GetInt("B"), 1);
  EXPECT_FALSE(reloaded->Has("C"));
}

}  // namespace
