// The file layer: reads, atomic durable replacement through links with the mode kept, and
// failures that leave nothing behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "tests/engine/io/SyncLog.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using engine::FileError;
using engine::Files;
using Missing = engine::Files::MissingFolder;

// A file that cannot be opened gives an empty string and no error, so comparing with the expected
// text also catches a missing file.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary and closes at the end of the statement, so the bytes are in the file
// before the next line of the test runs.
void Put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Follows links, so a link gives the mode of the file it leads to.
fs::perms Mode(const fs::path& path) { return fs::status(path).permissions(); }

class FilesTest : public ::testing::Test {
 protected:
  // The mode of a new file depends on the mask of the process: 0666 without the bits of 022 is the
  // 0644 expected below. The old mask is put back afterwards because other tests share it.
  void SetUp() override { oldMask_ = umask(022); }
  void TearDown() override {
    umask(oldMask_);
    // Ends a recording left running by a test that stopped between Start and Stop.
    synclog::Stop();
  }

  // Names of everything in `folder`, to show that no temporary is left.
  static std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  testsupport::TempFolder temp_{"files"};
  // Links in the path of the temporary folder are resolved here, so that paths in the call log can
  // be compared as text. It uses temp_ and so must be declared after it.
  fs::path dir_ = fs::canonical(temp_.Path());
  mode_t oldMask_ = 0;
};

TEST_F(FilesTest, NewFileGetsTheBytesAndTheUsualMode) {
  fs::path target = dir_ / "out.json";
  // The explicit length of 9 carries the zero byte and the x after it; without it the string would
  // end at the zero.
  Files::WriteAtomically(target.string(), std::string("{\"a\":1}\0x", 9), Missing::Refuse);
  EXPECT_EQ(Read(target), std::string("{\"a\":1}\0x", 9));
  EXPECT_EQ(Mode(target), fs::perms(0644));
  EXPECT_EQ(Listing(dir_), std::vector<std::string>{"out.json"});
}

TEST_F(FilesTest, ReplacingKeepsTheModeOfTheOldFile) {
  // 0444 shows that a file closed to writing can still be replaced, as a rename needs write access
  // to the folder and not to the file.
  for (auto mode : {0600, 0640, 0444, 0755}) {
    SCOPED_TRACE(mode);
    fs::path target = dir_ / "save.json";
    Put(target, "old");
    fs::permissions(target, fs::perms(mode));
    Files::WriteAtomically(target.string(), "new", Missing::Refuse);
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(Mode(target), fs::perms(mode));
    EXPECT_EQ(Listing(dir_), std::vector<std::string>{"save.json"});
    // Put could not open the 0444 file for writing on the next round, so each mode starts without
    // a file.
    fs::remove(target);
  }
}

TEST_F(FilesTest, LinksAreFollowedToTheFileTheyName) {
  fs::create_directory(dir_ / "real");
  fs::create_directory(dir_ / "links");
  Put(dir_ / "real" / "data.json", "old");
  fs::permissions(dir_ / "real" / "data.json", fs::perms(0600));
  // links/a -> b (relative, same folder) -> ../real/data.json
  fs::create_symlink("../real/data.json", dir_ / "links" / "b");
  fs::create_symlink("b", dir_ / "links" / "a");
  Files::WriteAtomically((dir_ / "links" / "a").string(), "new", Missing::Refuse);
  // A rename onto the path as given would have put a plain file in place of the link.
  EXPECT_TRUE(fs::is_symlink(dir_ / "links" / "a"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "links" / "b"));
  EXPECT_EQ(Read(dir_ / "real" / "data.json"), "new");
  EXPECT_EQ(Mode(dir_ / "real" / "data.json"), fs::perms(0600));
  EXPECT_EQ(Listing(dir_ / "real"), std::vector<std::string>{"data.json"});

  // A link to a file not made yet makes that file.
  fs::create_symlink(dir_ / "real" / "later.json", dir_ / "links" / "later");
  Files::WriteAtomically((dir_ / "links" / "later").string(), "made", Missing::Refuse);
  EXPECT_TRUE(fs::is_symlink(dir_ / "links" / "later"));
  EXPECT_EQ(Read(dir_ / "real" / "later.json"), "made");
}

TEST_F(FilesTest, FileIsSyncedBeforeTheRenameAndTheFolderAfterIt) {
  fs::path target = dir_ / "save.json";
  Put(target, "old");
  synclog::Start();
  Files::WriteAtomically(target.string(), "new", Missing::Refuse);
  std::vector<std::string> calls = synclog::Stop();
  // The entries are indexed below, so a wrong count must stop the test. The temporary's name is
  // cut out of the second one, between the 7 characters of "rename " and the arrow.
  ASSERT_EQ(calls.size(), 3u) << ::testing::PrintToString(calls);
  // The temporary lies beside the target.
  std::string temporary = calls[1].substr(std::string("rename ").size(), calls[1].find(" -> ") - 7);
  EXPECT_EQ(fs::path(temporary).parent_path(), dir_);
  // The bytes must reach the disk before the name points to them, or a crash could leave save.json
  // with neither the old nor the new content.
  EXPECT_EQ(calls[0], "fsync " + temporary);
  EXPECT_EQ(calls[1], "rename " + temporary + " -> " + target.string());
  // The rename is a change to the folder, so it survives a crash for certain once the folder is
  // synced too.
  EXPECT_EQ(calls[2], "fsync " + dir_.string());
}

struct RefusedCase {
  const char* name;
  const char* target;  // below the test folder
  Missing missing;
  const char* cause;
};

class RefusedWrite : public FilesTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedWrite, ThrowsNamingTheCauseAndLeavesNothing) {
  fs::create_directory(dir_ / "folder");
  Put(dir_ / "file", "keep");
  fs::create_symlink("loop2", dir_ / "loop1");
  fs::create_symlink("loop1", dir_ / "loop2");
  // Taken after the setup, so that a leftover temporary or a newly made folder shows as a
  // difference.
  std::vector<std::string> before = Listing(dir_);
  std::string path = (dir_ / GetParam().target).string();
  try {
    Files::WriteAtomically(path, std::string(1 << 20, 'x'), GetParam().missing);
    // Reached just when nothing was thrown, since a refusal jumps to the handler.
    FAIL() << "wrote " << path;
  } catch (const FileError& e) {
    // The error carries the path as the caller gave it, not one resolved through links.
    EXPECT_EQ(e.Path(), path);
    EXPECT_NE(std::string(e.what()).find(GetParam().cause), std::string::npos) << e.what();
  }
  EXPECT_EQ(Listing(dir_), before);
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
  EXPECT_EQ(Read(dir_ / "file"), "keep");
}

// The closing quote in the first cause pins that the message names the missing folder and not the
// file in it. Create makes missing folders but does not turn a file into one, nor does it change
// the answer for a target that is a folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedWrite,
    ::testing::Values(RefusedCase{"MissingFolder", "absent/out.json", Missing::Refuse,
                                  "absent' does not exist"},
                      RefusedCase{"FolderAsTarget", "folder", Missing::Refuse, "is a directory"},
                      RefusedCase{"FolderAsTargetWhenCreating", "folder", Missing::Create, "is a directory"},
                      RefusedCase{"TrailingSlash", "folder/", Missing::Create, "names a folder"},
                      RefusedCase{"FileAsFolder", "file/out.json", Missing::Create, "not a folder"},
                      RefusedCase{"LinkLoop", "loop1", Missing::Refuse, "symbolic links"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesTest, MissingFoldersAreMadeWhenAsked) {
  // Two levels are missing, so making just the direct parent would fail.
  fs::path target = dir_ / "a" / "b" / "out.json";
  Files::WriteAtomically(target.string(), "x", Missing::Create);
  EXPECT_EQ(Read(target), "x");
}

TEST_F(FilesTest, WriteThatRunsOutOfSpaceLeavesTheOldFileAndNoTemporary) {
  fs::path target = dir_ / "save.json";
  Put(target, "old");
  // The size limit and the ignored signal apply to a whole process, so they are set in a child and
  // the test run itself stays unaffected.
  pid_t child = fork();
  if (child == 0) {
    // The file size cap stops the write the way a full disk does.
    signal(SIGXFSZ, SIG_IGN);
    // The write is 1 MiB against a cap of 4096 bytes, so it fails part of the way through. With
    // the signal ignored, the write returns an error where the default would kill the child.
    rlimit limit{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    try {
      Files::WriteAtomically(target.string(), std::string(1 << 20, 'x'), Missing::Refuse);
    } catch (const FileError& e) {
      // The exit code tells the parent what happened: 0 for the expected error, 3 for no limit, 4
      // for another message, 5 for no error. _exit skips destructors, which would otherwise remove
      // the folder the parent still checks.
      _exit(std::string(e.what()).find("cannot write") != std::string::npos ? 0 : 4);
    }
    _exit(5);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Listing(dir_), std::vector<std::string>{"save.json"});
}

TEST_F(FilesTest, ReadsGiveEveryByteOrNameTheCause) {
  Put(dir_ / "bytes", std::string("\xFE\xFF\0A", 4));
  // ReadBytes returns the four bytes untouched, while ReadText takes the first two as a UTF-16
  // big-endian mark and converts the rest, so 00 41 becomes "A".
  EXPECT_EQ(Files::ReadBytes((dir_ / "bytes").string()), std::string("\xFE\xFF\0A", 4));
  EXPECT_EQ(Files::ReadText((dir_ / "bytes").string()), "A");
  EXPECT_EQ(Files::ReadText("file://" + (dir_ / "bytes").string()), "A");
  const std::pair<std::string, const char*> failures[] = {
      {(dir_ / "absent").string(), "no such file"},
      {dir_.string(), "is a directory"},
      {"file://" + (dir_ / "absent").string(), "file://"}};
  for (const auto& [path, cause] : failures) {
    try {
      Files::ReadText(path);
      FAIL() << "read " << path;
    } catch (const FileError& e) {
      EXPECT_EQ(e.Path(), path);
      EXPECT_NE(std::string(e.what()).find(cause), std::string::npos) << e.what();
    }
  }
}

}  // namespace
