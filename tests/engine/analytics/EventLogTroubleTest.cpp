// The event log when the file is not what it should be: a pipe, a folder, a device, a file that
// cannot be written, a full disk, a file cut off mid-line. The game never waits for the log nor
// stops for it; trouble is told once; every line that is written parses.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/analytics/Analytics.h"
#include "engine/analytics/JsonLinesSink.h"
#include "tests/engine/io/Unprivileged.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class EventLogTrouble : public ::testing::Test {
 protected:
  void TearDown() override {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  // Three events through a default log in the folder; returns the warnings.
  std::vector<std::string> PlayThreeEvents() {
    std::vector<std::string> warnings;
    Analytics analytics;
    analytics.AttachDefaultLog(folder_.string(), [&](const std::string& w) { warnings.push_back(w); });
    analytics.Initialise();
    analytics.DesignEvent("LevelComplete:00001:Aim", 5.0f);
    analytics.LevelStarted(1);
    EXPECT_EQ(analytics.Events().size(), 3u) << "events are kept in memory whatever the log does";
    return warnings;
  }
  static std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool MountSmallDisk() {
    mounted_ = mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k") == 0;
    return mounted_;
  }

  testsupport::TempFolder temp_{"event-log"};
  fs::path folder_ = temp_.Path();
  fs::path log_ = folder_ / "events.jsonl";
  bool mounted_ = false;
};

struct UnusableCase {
  const char* name;
  std::function<void(const fs::path& log)> make;
  const char* said;
};

class UnusableLog : public EventLogTrouble, public ::testing::WithParamInterface<UnusableCase> {};

// In a child with an alarm: a log that blocks the game fails the test within seconds.
TEST_P(UnusableLog, IsToldOnceAndTheGamePlaysOn) {
  GetParam().make(log_);
  int warningsPipe[2];
  ASSERT_EQ(pipe(warningsPipe), 0);
  pid_t child = fork();
  if (child == 0) {
    alarm(10);
    std::string all;
    for (const std::string& w : PlayThreeEvents()) all += w + "\n";
    if (write(warningsPipe[1], all.data(), all.size()) != static_cast<ssize_t>(all.size())) _exit(3);
    _exit(0);
  }
  close(warningsPipe[1]);
  std::string told;
  char buffer[512];
  for (ssize_t n; (n = read(warningsPipe[0], buffer, sizeof buffer)) > 0;)
    told.append(buffer, static_cast<size_t>(n));
  close(warningsPipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the log blocked or broke the game";
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
  EXPECT_NE(told.find("analytics log '" + log_.string() + "': " + GetParam().said), std::string::npos)
      << told;
  EXPECT_NE(told.find("the game plays on without it"), std::string::npos) << told;
}

INSTANTIATE_TEST_SUITE_P(
    Logs, UnusableLog,
    ::testing::Values(
        UnusableCase{"Pipe", [](const fs::path& log) { ASSERT_EQ(mkfifo(log.c_str(), 0600), 0); },
                     "cannot be opened"},  // no reader: a pipe is never waited on
        UnusableCase{"PipeWithAReader",
                     [](const fs::path& log) {
                       ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
                       // Kept open for reading in this process, so an open for writing would succeed.
                       static int reader = -1;
                       reader = ::open(log.c_str(), O_RDONLY | O_NONBLOCK);
                       ASSERT_GE(reader, 0);
                     },
                     "not a regular file"},
        UnusableCase{"Folder", [](const fs::path& log) { fs::create_directory(log); }, "cannot be opened"},
        UnusableCase{"FullDevice", [](const fs::path& log) { fs::create_symlink("/dev/full", log); },
                     "not a regular file"}),
    [](const ::testing::TestParamInfo<UnusableCase>& info) { return std::string(info.param.name); });

TEST_F(EventLogTrouble, AnUnwritableFileIsToldOnce) {
  fs::permissions(folder_, fs::perms::all);
  const fs::path log = log_;
  const fs::path folder = folder_;
  int code = unprivileged::Run([&] {
    std::ofstream(log) << "";
    fs::permissions(log, fs::perms::owner_read);
    std::vector<std::string> warnings;
    Analytics analytics;
    analytics.AttachDefaultLog(folder.string(), [&](const std::string& w) { warnings.push_back(w); });
    analytics.Initialise();
    analytics.Initialise();
    return warnings.size() == 1 &&
                   warnings[0].find("cannot be opened: Permission denied") != std::string::npos
               ? 0
               : 1;
  });
  EXPECT_EQ(code, 0);
}

TEST_F(EventLogTrouble, ALogCutOffMidLineGetsTheNextEventOnALineOfItsOwn) {
  std::ofstream(log_, std::ios::binary)
      << "{\"op\":\"initialise\"}\n{\"time\":\"2026-01-01T00:00:00.000Z\",\"op";
  EXPECT_TRUE(PlayThreeEvents().empty());
  const auto lines = Lines(log_);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "{\"time\":\"2026-01-01T00:00:00.000Z\",\"op") << "the cut line is left as it is";
  for (size_t i : {0u, 2u, 3u, 4u}) EXPECT_NO_THROW(json::parse(lines[i])) << lines[i];
  EXPECT_EQ(json::parse(lines[2])["op"], "initialise");
}

TEST_F(EventLogTrouble, AFullDiskIsToldOnceAndTheLinesAfterItParse) {
  if (!MountSmallDisk()) GTEST_SKIP() << "cannot mount a small disk here";
  std::vector<std::string> warnings;
  {
    Analytics analytics;
    analytics.AttachDefaultLog(folder_.string(), [&](const std::string& w) { warnings.push_back(w); });
    analytics.Initialise();
    // Fill the disk but for a few bytes, so the next line is cut.
    {
      std::ofstream fill(folder_ / "fill", std::ios::binary);
      std::string block(1024, 'x');
      while (fill.write(block.data(), static_cast<std::streamsize>(block.size())) && fill.flush()) {
      }
    }
    // Past the log's last page, so a line is cut where the disk ends.
    for (int i = 0; i < 100; ++i) analytics.DesignEvent("LevelComplete:00001:Aim", 5.0f);
    fs::remove(folder_ / "fill");
    analytics.LevelStarted(2);
  }
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("cannot be written: No space left on device"), std::string::npos) << warnings[0];
  const auto lines = Lines(log_);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(json::parse(lines.front())["op"], "initialise");
  EXPECT_EQ(json::parse(lines.back())["op"], "levelStarted") << lines.back();
  const auto cut =
      std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return !json::accept(l); });
  EXPECT_EQ(cut, 1) << "one line was cut where the disk ended, and only that one";
}

}  // namespace
}  // namespace engine
