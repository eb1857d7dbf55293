// The preferences on an unlucky disk: full, mounted read-only, a store that is a broken link, a
// store another program keeps locked, and a long session on a small disk.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/Preferences.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::Preferences;
using engine::PreferencesError;

// Returns the text of the error Open throws, or an empty string when it opens. An unexpected
// success then fails the callers' searches for the expected words.
std::string OpenError(const std::string& path) {
  try {
    Preferences::Open(path);
  } catch (const PreferencesError& e) {
    return e.what();
  }
  return "";
}

class PreferencesDiskTest : public testing::Test {
 protected:
  void TearDown() override {
    // TearDown runs before the members are destroyed, so the mount is gone from the folder before
    // temp_ is. MNT_DETACH unhooks it even if something still holds a file open there.
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
  }
  // A file system of its own, 256 KB, in the test's folder; skips the test where none can be made.
  void MountSmallDisk() {
    if (mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=256k") != 0)
      GTEST_SKIP() << "cannot mount a small disk here";
    mounted_ = true;
  }
  // Fills the disk to the last byte.
  void Fill() const {
    std::ofstream out(dir_ / "fill", std::ios::binary);
    std::string block(4096, 'x');
    // The flush after each block sends it to the file system, so a lack of space shows in the
    // stream state and ends the loop.
    while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
    }
  }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  testsupport::TempFolder temp_{"prefs-disk"};
  // dir_ and path_ are initialised from temp_, so temp_ must stay declared above them.
  fs::path dir_ = temp_.Path();
  std::string path_ = temp_.File("prefs.db");
  bool mounted_ = false;
};

TEST_F(PreferencesDiskTest, AFullDiskIsSaidWithThePathAndLeavesNothingBehind) {
  MountSmallDisk();
  // GTEST_SKIP returns only from MountSmallDisk, so the test has to leave by itself.
  if (IsSkipped()) return;
  Preferences::Open(path_)->SetInt("Level", 3);
  Fill();
  const std::string error = OpenError(path_);
  EXPECT_NE(error.find("'" + path_ + "'"), std::string::npos) << error;
  EXPECT_NE(error.find("the disk is full"), std::string::npos) << error;
  // The names are sorted and compared as a whole, so a leftover journal or log file beside the
  // store would fail here.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"fill", "prefs.db"}));
  EXPECT_EQ(Preferences::OpenReadOnly(path_)->GetInt("Level"), 3);
}

TEST_F(PreferencesDiskTest, AReadOnlyFileSystemIsSaid) {
  MountSmallDisk();
  if (IsSkipped()) return;
  Preferences::Open(path_)->SetInt("Level", 3);
  // A remount changes the flags and keeps the contents, so the level stored just above is still
  // there to read.
  ASSERT_EQ(mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=256k"), 0);
  const std::string error = OpenError(path_);
  EXPECT_NE(error.find("the file system holding it is mounted read-only"), std::string::npos) << error;
  EXPECT_EQ(error.find("the file is read-only"), std::string::npos) << error;
  EXPECT_EQ(Preferences::OpenReadOnly(path_)->GetInt("Level"), 3);
}

TEST_F(PreferencesDiskTest, AStoreThatIsABrokenLinkIsSaidAndNothingIsMade) {
  struct Case {
    const char* name;
    std::string target;
    std::string said;
  } cases[] = {
      {"Loop", path_, "a symbolic link in a loop of links"},
      {"Dangling", (dir_ / "gone.db").string(),
       "a symbolic link to '" + (dir_ / "gone.db").string() + "', which does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the link itself, not its target, and does no harm in the first round, when there is
    // nothing to remove.
    fs::remove(path_);
    fs::create_symlink(c.target, path_);
    // Both ways of opening must give the same explanation; the lambda does for OpenReadOnly what
    // OpenError does for Open.
    for (const std::string& error : {OpenError(path_), [&] {
                                       try {
                                         Preferences::OpenReadOnly(path_);
                                       } catch (const PreferencesError& e) {
                                         return std::string(e.what());
                                       }
                                       return std::string();
                                     }()}) {
      EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
    // Only the link may remain: opening through the dangling one must not create gone.db.
    EXPECT_EQ(Listing(), std::vector<std::string>{"prefs.db"});
  }
}

TEST_F(PreferencesDiskTest, AStoreLockedByAnotherProgramIsSaidWithItsPath) {
  Preferences::Open(path_)->SetInt("Level", 1);
  // The child writes to ready once it is inside its batch; the parent writes to done to let it
  // finish.
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const std::string path = path_;
  pid_t child = fork();
  if (child == 0) {
    auto holder = Preferences::Open(path);
    // The child waits inside the batch, so its write is still uncommitted and the store stays
    // locked while the parent tries.
    holder->Batch([&] {
      holder->SetInt("Level", 2);
      char c = 'r';
      if (write(ready[1], &c, 1) != 1 || read(done[0], &c, 1) != 1) _exit(2);
    });
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  std::string error;
  try {
    Preferences::Open(path_)->SetInt("Level", 3);
  } catch (const PreferencesError& e) {
    error = e.what();
  }
  // The child is released and reaped before the message is checked, so a wrong message cannot
  // leave it waiting.
  ASSERT_EQ(write(done[1], "d", 1), 1);
  waitpid(child, nullptr, 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
  EXPECT_NE(error.find("'" + path_ + "'"), std::string::npos) << error;
  EXPECT_NE(error.find("another program is using it"), std::string::npos) << error;
}

// About 4 KB of log a level banked: a long session must not fill a small disk with it.
TEST_F(PreferencesDiskTest, TheLogStaysSmallThroughALongSession) {
  // One connection stays open for the whole session, since SQLite folds the log back into the
  // database and deletes it when the last connection closes.
  auto prefs = Preferences::Open(path_);
  for (int level = 0; level < 300; ++level) {
    prefs->Batch([&] {
      prefs->SetInt("TotalMoney", level * 10);
      prefs->SetInt("Level", level + 1);
    });
    // At about 4 KB a level, 300 levels would write some 1200 KB of log, so staying within 128 KB
    // means the log is reused along the way.
    ASSERT_LE(fs::file_size(path_ + "-wal"), 128u * 1024) << "after level " << level + 1;
  }
  EXPECT_EQ(prefs->GetInt("Level"), 300);
}

}  // namespace
