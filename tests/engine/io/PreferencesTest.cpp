/*
 * Exercises the preference store on real files: typed values and keys, errors that must leave
 * stored data alone, and files or places that Open has to refuse. Tests mostly write through one
 * connection and read through a fresh one, so that they check what is in the file and not what an
 * object remembers. Tests about other processes fork a child through ForkChild, order the two
 * sides with pipes where needed, and read the verdict from the exit code. Foreign databases are
 * built with plain SQLite calls, which keeps the store's own code out of their making.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/io/Preferences.h"
#include "tests/engine/io/Unprivileged.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::Preferences;
using engine::PreferencesError;

// Reads in binary mode, so two results can be compared byte for byte.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Gives the bit pattern of a float. Comparing patterns tells -0.0f from 0.0f, which == treats as
// equal.
uint32_t Bits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Builds a foreign SQLite file with the given statements, without our code.
void MakeSqliteFile(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  // The ASSERT macros return from this helper only; the calling test carries on after a failure
  // here.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Waits for a forked child and returns its exit status, or -1 when it did not exit normally.
int WaitChild(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Forks while this process holds no database connection (a connection must never cross a fork)
// and runs `body` in the child, whose return value becomes its exit code.
template <typename Body>
pid_t ForkChild(Body body) {
  pid_t pid = fork();
  if (pid == 0) {
    int code = 1;
    try {
      code = body();
    } catch (...) {
      // A code of its own for an escaped exception, so that it is not mistaken for one of the
      // small codes the bodies return.
      code = 100;
    }
    // Leaves without running destructors or exit handlers, so the child does not tear down the
    // fixture or the test program it was copied from.
    _exit(code);
  }
  return pid;
}

class PreferencesTest : public testing::Test {
 protected:
  testsupport::TempFolder temp_{"prefs"};
  fs::path dir_ = temp_.Path();
  std::string path_ = temp_.File("prefs.db");
};

TEST_F(PreferencesTest, AbsentKeysReadZeroAndFolderIsCreated) {
  // Neither "a" nor "b" exists yet, so Open has to create both levels before the file.
  std::string nested = (dir_ / "a" / "b" / "prefs.db").string();
  auto prefs = Preferences::Open(nested);
  EXPECT_TRUE(fs::is_regular_file(nested));
  EXPECT_EQ(prefs->Path(), nested);
  EXPECT_EQ(prefs->GetInt("Level"), 0);
  EXPECT_EQ(Bits(prefs->GetFloat("HsMultiplier")), Bits(0.0f));
  EXPECT_FALSE(prefs->Has("Level"));
  EXPECT_TRUE(prefs->List().empty());
}

TEST_F(PreferencesTest, ValuesKeepTypeAndExactValueAcrossReopen) {
  float sum = 1.0f;
  {
    auto prefs = Preferences::Open(path_);
    prefs->SetInt("Level", 7);
    prefs->SetFloat("IncomeMultiplier", 1.0f);
    // A purchase reads the stored value, adds 0.1 and writes the sum back.
    for (int i = 0; i < 10; ++i) {
      // The test repeats the same float additions in sum. Ten rounded steps of 0.1f from 1.0f end
      // just above 2, so a store that rounded to a tidy decimal would fail the checks below.
      prefs->SetFloat("IncomeMultiplier", prefs->GetFloat("IncomeMultiplier") + 0.1f);
      sum += 0.1f;
    }
  }
  auto prefs = Preferences::Open(path_);
  EXPECT_EQ(prefs->GetInt("Level"), 7);
  EXPECT_EQ(Bits(prefs->GetFloat("IncomeMultiplier")), Bits(sum));
  EXPECT_GT(prefs->GetFloat("IncomeMultiplier"), 2.0f);
  // Each key answers only to its own type.
  EXPECT_EQ(prefs->GetFloat("Level"), 0.0f);
  // A read with the wrong type gives zero; it does not convert the stored number.
  EXPECT_EQ(prefs->GetInt("IncomeMultiplier"), 0);
}

TEST_F(PreferencesTest, ExtremeValuesRoundTripBitExact) {
  const int ints[] = {INT_MIN, -1, 0, INT_MAX};
  // The list holds values that a detour through text or integers could change: the sign of zero,
  // the smallest denormal, infinity, and 3.0f, which must not come back as an integer.
  const float floats[] = {-0.0f,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::infinity(),
                          0.1f,
                          3.0f};
  {
    auto prefs = Preferences::Open(path_);
    for (int value : ints) prefs->SetInt("i" + std::to_string(value), value);
    // The key is made from the bits because std::to_string prints both -0.0f and the denormal with
    // only zero digits; the denormal's key is "f1".
    for (float value : floats) prefs->SetFloat("f" + std::to_string(Bits(value)), value);
  }
  auto prefs = Preferences::Open(path_);
  for (int value : ints) EXPECT_EQ(prefs->GetInt("i" + std::to_string(value)), value);
  for (float value : floats)
    EXPECT_EQ(Bits(prefs->GetFloat("f" + std::to_string(Bits(value)))), Bits(value)) << value;
}

TEST_F(PreferencesTest, NaNIsRefusedAndLeavesTheOldValue) {
  auto prefs = Preferences::Open(path_);
  prefs->SetFloat("HsMultiplier", 0.5f);
  // SQLite stores a NaN as NULL, so it could not be read back as a float. The refusal must come
  // before the old value is touched.
  EXPECT_THROW(prefs->SetFloat("HsMultiplier", std::nanf("")), PreferencesError);
  EXPECT_EQ(prefs->GetFloat("HsMultiplier"), 0.5f);
}

TEST_F(PreferencesTest, WriteWithOtherTypeReplacesValue) {
  auto prefs = Preferences::Open(path_);
  prefs->SetInt("Sound", 1);
  prefs->SetFloat("Sound", 2.5f);
  EXPECT_EQ(prefs->GetInt("Sound"), 0);
  EXPECT_EQ(prefs->GetFloat("Sound"), 2.5f);
  prefs->SetInt("Sound", 3);
  EXPECT_EQ(prefs->GetFloat("Sound"), 0.0f);
  auto entries = prefs->List();
  // One entry is left after three writes, so a change of type replaces the key's value and does
  // not add a second one beside it.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_FALSE(entries[0].isFloat);
  EXPECT_EQ(entries[0].intValue, 3);
}

TEST_F(PreferencesTest, KeysAreCaseSensitiveLiteralAndListedInOrder) {
  // Names differing only in case, SQL quotes and statements, LIKE wildcards, and two- and
  // four-byte UTF-8 characters must all be taken as plain text.
  const std::string keys[] = {"Level",
                              "level",
                              "LEVEL",
                              "it's",
                              "a;b",
                              "\"q\"",
                              "'); DROP TABLE preferences; --",
                              "sp ace",
                              "%",
                              "_",
                              "\xc3\xa9t\xc3\xa9",
                              "\xf0\x9f\x9a\x80"};
  auto prefs = Preferences::Open(path_);
  // Values start at 1 because an absent key reads as 0, which would hide a lost first key.
  for (size_t i = 0; i < std::size(keys); ++i) prefs->SetInt(keys[i], static_cast<int>(i) + 1);
  for (size_t i = 0; i < std::size(keys); ++i)
    EXPECT_EQ(prefs->GetInt(keys[i]), static_cast<int>(i) + 1) << keys[i];
  EXPECT_FALSE(prefs->Has("lEVEL"));
  // As a LIKE pattern this would match "Level"; as a literal key it is absent.
  EXPECT_EQ(prefs->GetInt("Lev%"), 0);

  auto entries = prefs->List();
  ASSERT_EQ(entries.size(), std::size(keys));
  std::vector<std::string> listed;
  for (const auto& entry : entries) listed.push_back(entry.key);
  std::vector<std::string> sorted(std::begin(keys), std::end(keys));
  // std::string orders by unsigned byte value, so List has to do the same: "LEVEL", then "Level",
  // then "level", with the non-ASCII keys last.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(listed, sorted);
}

TEST_F(PreferencesTest, KeysThatAreEmptyOrNotUtf8AreRefused) {
  // In order: empty, a byte UTF-8 never uses, a two-byte character cut short, an overlong "/", an
  // encoded surrogate, and a bad byte behind a NUL. The last needs its length given, or the string
  // would end at the NUL and look valid.
  const std::string keys[] = {"", "\xff", "Level\xc3", "\xc0\xaf", "\xed\xa0\x80", std::string("a\0\xfe", 3)};
  auto prefs = Preferences::Open(path_);
  for (const std::string& key : keys) {
    try {
      prefs->SetInt(key, 1);
      ADD_FAILURE() << "stored a bad key";
    } catch (const PreferencesError& error) {
      std::string what = error.what();
      // The key is quoted escaped, so the message itself is printable text.
      for (unsigned char c : what) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << what;
    }
    EXPECT_THROW(prefs->SetFloat(key, 1.0f), PreferencesError);
    // The error has to pass out through Batch and not be swallowed by it.
    EXPECT_THROW(prefs->Batch([&] { prefs->SetInt(key, 2); }), PreferencesError);
  }
  EXPECT_TRUE(prefs->List().empty());
}

TEST_F(PreferencesTest, OpenConnectionSeesWritesOfAnotherProcess) {
  int toChild[2];
  ASSERT_EQ(pipe(toChild), 0);
  std::string path = path_;
  // The store is opened and dropped within this statement, so no connection is open when the child
  // is forked.
  Preferences::Open(path)->SetInt("Level", 1);
  pid_t child = ForkChild([&] {
    char go;
    // Holds the child back until the parent has its connection open and has read the old value.
    if (read(toChild[0], &go, 1) != 1) return 2;
    auto prefs = Preferences::Open(path);
    prefs->SetInt("Level", 42);
    prefs->SetFloat("HsMultiplier", 0.3f);
    return 0;
  });
  ASSERT_GT(child, 0);
  auto prefs = Preferences::Open(path_);
  EXPECT_EQ(prefs->GetInt("Level"), 1);
  ASSERT_EQ(write(toChild[1], "g", 1), 1);
  ASSERT_EQ(WaitChild(child), 0);
  // Read through the connection opened before the child wrote, so a value cached from the first
  // read would show up as 1.
  EXPECT_EQ(prefs->GetInt("Level"), 42);
  EXPECT_EQ(prefs->GetFloat("HsMultiplier"), 0.3f);
  close(toChild[0]);
  close(toChild[1]);
}

TEST_F(PreferencesTest, WriteThatReturnedSurvivesKillOfTheWriter) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  std::string path = path_;
  pid_t child = ForkChild([&] {
    auto prefs = Preferences::Open(path);
    for (int i = 1; i <= 20; ++i) prefs->SetInt("Level", i);
    prefs->SetFloat("IncomeMultiplier", 1.1f);
    if (write(ready[1], "w", 1) != 1) return 2;
    // Keeps the child alive with its connection open until it is killed, so no orderly close can
    // finish the writes for it.
    pause();
    return 0;
  });
  ASSERT_GT(child, 0);
  char done = 0;
  ASSERT_EQ(read(ready[0], &done, 1), 1);
  kill(child, SIGKILL);
  // WaitChild gives -1 for a child ended by a signal, which shows that it did not leave by itself
  // first.
  EXPECT_EQ(WaitChild(child), -1);
  close(ready[0]);
  close(ready[1]);

  auto prefs = Preferences::Open(path_);
  EXPECT_EQ(prefs->GetInt("Level"), 20);
  EXPECT_EQ(prefs->GetFloat("IncomeMultiplier"), 1.1f);
}

TEST_F(PreferencesTest, WriteErrorThrowsAndKeepsEarlierValues) {
  std::string path = path_;
  // The child caps its file size, the way a full disk stops a write.
  pid_t child = ForkChild([&] {
    auto prefs = Preferences::Open(path);
    prefs->SetInt("Level", 5);
    // Going over the limit raises SIGXFSZ, which ends a process by default. Once it is ignored,
    // the write fails with an error that SQLite can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{256 * 1024, 256 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    std::string big(16 * 1024, 'k');
    // 200 keys of 16 KB come to over 3 MB against a limit of 256 KB, so a loop that runs to its
    // end means an error went unreported, and the child returns 5.
    for (int i = 0; i < 200; ++i) {
      try {
        prefs->SetInt(big + std::to_string(i), i);
      } catch (const PreferencesError&) {
        // The same connection must still be usable after the failed write, and 4 tells that the
        // earlier value was lost.
        return prefs->GetInt("Level") == 5 ? 0 : 4;
      }
    }
    return 5;
  });
  ASSERT_GT(child, 0);
  EXPECT_EQ(WaitChild(child), 0);
  // The limit applied only to the child, so this opens the file normally and checks what was left
  // in it.
  EXPECT_EQ(Preferences::Open(path_)->GetInt("Level"), 5);
}

struct RefusedFile {
  const char* name;
  const char* sql;  // builds a foreign SQLite file; null for plain bytes
  // Used only when sql is null. It is written up to its terminating NUL, which is not included.
  const char* bytes;
};

class RefusedFileTest : public PreferencesTest, public testing::WithParamInterface<RefusedFile> {};

TEST_P(RefusedFileTest, IsRefusedAndLeftUntouched) {
  const RefusedFile& file = GetParam();
  if (file.sql) {
    MakeSqliteFile(path_, file.sql);
  } else {
    WriteBytes(path_, file.bytes);
  }
  // Taken before Open, so that any change it makes to the refused file shows, even in the header.
  std::string before = ReadBytes(path_);
  try {
    Preferences::Open(path_);
    FAIL() << "opened " << file.name;
  } catch (const PreferencesError& error) {
    EXPECT_NE(std::string(error.what()).find(path_), std::string::npos) << error.what();
  }
  EXPECT_EQ(ReadBytes(path_), before);
  // No journal or log files were left beside it either.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// "TruncatedHeader" has 15 characters of SQLite's 16-byte file signature, lacking the final NUL.
// "OurTableBesideOthers" adds a second table, and "OtherApplication" has no tables, only a foreign
// application id.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileTest,
    testing::Values(
        RefusedFile{"Text", nullptr, "Level=3\nTotalMoney=120\nthis is not a database at all, just notes\n"},
        RefusedFile{"TruncatedHeader", nullptr, "SQLite format 3"},
        RefusedFile{"OtherTables",
                    "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);",
                    nullptr},
        RefusedFile{"SameNameOtherLayout", "CREATE TABLE preferences (key TEXT, value TEXT);", nullptr},
        RefusedFile{
            "OurTableBesideOthers",
            "CREATE TABLE preferences (key TEXT NOT NULL PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
            "('int', 'float')), value NOT NULL, CHECK ((kind = 'int' AND typeof(value) = 'integer' AND value "
            "BETWEEN -2147483648 AND 2147483647) OR (kind = 'float' AND typeof(value) = 'real'))) WITHOUT "
            "ROWID;"
            "CREATE TABLE extra (x);",
            nullptr},
        RefusedFile{"OtherApplication", "PRAGMA application_id = 1234;", nullptr}),
    [](const testing::TestParamInfo<RefusedFile>& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, EmptySqliteDatabaseIsAdopted) {
  // Leaves a database with no tables and no application id, unlike the refused "OtherApplication"
  // case, so Open may take it over.
  MakeSqliteFile(path_, "PRAGMA user_version = 0;");
  auto prefs = Preferences::Open(path_);
  prefs->SetInt("Level", 2);
  EXPECT_EQ(Preferences::Open(path_)->GetInt("Level"), 2);
}

TEST_F(PreferencesTest, UnusablePathsThrow) {
  fs::create_directory(dir_ / "folder");
  // An empty path, a folder and a file that cannot be created under /proc, an existing folder, and
  // a device that is not a regular file.
  const std::string paths[] = {"", "/proc/runner-prefs-test/prefs.db", "/proc/prefs.db",
                               (dir_ / "folder").string(), "/dev/null"};
  for (const auto& path : paths) {
    EXPECT_THROW(Preferences::Open(path), PreferencesError) << path;
  }
}

struct LockedCase {
  const char* name;
  bool fileExists;
  bool lockFile;    // the database file is read-only
  bool lockFolder;  // its folder is read-only
  // Text the message must contain. The folder cases start at "data'" because the path before it
  // differs from run to run.
  const char* cause;
};

class ReadOnlyLocation : public PreferencesTest, public testing::WithParamInterface<LockedCase> {};

// Permissions bind only without root's powers, so each case runs unprivileged.
TEST_P(ReadOnlyLocation, IsRefusedNamingThePathAndTheCause) {
  const LockedCase& c = GetParam();
  // Under root the child becomes another user, who needs write access here to create "data".
  fs::permissions(dir_, fs::perms::all);
  fs::path folder = dir_ / "data";
  std::string path = (folder / "prefs.db").string();
  int code = unprivileged::Run([&] {
    fs::create_directory(folder);
    // The store has to be created before the permissions are taken away below.
    if (c.fileExists) Preferences::Open(path)->SetInt("Level", 1);
    if (c.lockFile) fs::permissions(path, fs::perms::owner_read);
    // Read and execute still let the child enter the folder and reach an existing file, but not
    // create or remove one.
    if (c.lockFolder) fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    try {
      Preferences::Open(path)->SetInt("Level", 2);
      return 2;
    } catch (const PreferencesError& error) {
      std::string what = error.what();
      bool named = what.find(path) != std::string::npos && what.find(c.cause) != std::string::npos;
      // Printed because the parent gets only the exit code: 2 for no error, 3 for a wrong message,
      // 4 for a lost value.
      if (!named) fprintf(stderr, "%s\n", what.c_str());
      // Whatever was stored stays readable.
      if (c.fileExists && Preferences::OpenReadOnly(path)->GetInt("Level") != 1) return 4;
      return named ? 0 : 3;
    }
  });
  EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOnlyLocation,
    testing::Values(LockedCase{"ReadOnlyFile", true, true, false, "the file is read-only"},
                    LockedCase{"ReadOnlyFolder", true, false, true, "data' is not writable"},
                    LockedCase{"NewFileInReadOnlyFolder", false, false, true, "data' is not writable"}),
    [](const testing::TestParamInfo<LockedCase>& info) { return std::string(info.param.name); });

}  // namespace
