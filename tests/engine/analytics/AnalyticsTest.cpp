/*
 * Feeds a fixed run of calls to the analytics service and checks what reaches its outputs: an
 * attached in-memory recorder, the service's own event list and a JSON-lines log read back from
 * disk. The fixture supplies the calls, a log reader and a temporary folder, so the tests can
 * compare events by position. Later tests cover when lines reach the file, relaunching, attaching
 * twice, a log that can't be opened and text that isn't UTF-8. The last test needs no fixture and
 * checks the UTC timestamp format on its own.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "engine/analytics/Analytics.h"
#include "engine/analytics/JsonLinesSink.h"
#include "engine/analytics/MemoryRecorder.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class AnalyticsTest : public ::testing::Test {
 protected:
  // A line that isn't JSON makes json::parse throw, which fails the calling test. A file that
  // can't be opened gives an empty vector, so callers check the size before they index.
  static std::vector<json> ReadLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
  }

  // The reports one level makes, in the order a level makes them.
  static void ReportLevel(Analytics& analytics) {
    // The tests rely on these positions: 0 initialise, 1 start, 2 level started, 3 to 5 design
    // events, 6 complete, 7 level completed. Adding or moving a call here shifts the indexes and
    // the count of 8 they expect.
    analytics.Initialise();
    analytics.ProgressionEvent(ProgressionStatus::Start, "Level00001");
    analytics.LevelStarted(0);
    analytics.DesignEvent("LevelComplete:00001:MedalCount", 4.0f);
    analytics.DesignEvent("LevelComplete:00001:Aim", 0.55f);
    analytics.DesignEvent("LevelComplete:00001:UpgradeLvl", 3.0f);
    analytics.ProgressionEvent(ProgressionStatus::Complete, "Level00001");
    analytics.LevelCompleted(0, {{"place", 2}, {"mode", std::string("surf")}});
  }

  // Must stay declared before folder_, whose initialiser calls temp_.Path(); members are
  // initialised in declaration order.
  testsupport::TempFolder temp_{"analytics"};
  // Not made yet: the log makes its own folder.
  fs::path folder_ = temp_.Path() / "analytics";
};

TEST_F(AnalyticsTest, RecorderSeesEveryCallInOrderWithItsFields) {
  Analytics analytics;
  auto recorder = std::make_shared<MemoryRecorder>();
  analytics.Attach(recorder);
  // Set before the reports so that the events carry it; the last one is checked for frame 40
  // below.
  analytics.SetFrame(40);
  ReportLevel(analytics);

  const auto& events = recorder->Events();
  ASSERT_EQ(events.size(), 8u);
  const AnalyticsOperation order[] = {
      AnalyticsOperation::Initialise,       AnalyticsOperation::ProgressionEvent,
      AnalyticsOperation::LevelStarted,     AnalyticsOperation::DesignEvent,
      AnalyticsOperation::DesignEvent,      AnalyticsOperation::DesignEvent,
      AnalyticsOperation::ProgressionEvent, AnalyticsOperation::LevelCompleted};
  for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].operation, order[i]) << i;
  EXPECT_EQ(events[1].status, ProgressionStatus::Start);
  EXPECT_EQ(events[1].id, "Level00001");
  EXPECT_EQ(events[2].sdk, AnalyticsSdk::Publisher);
  EXPECT_EQ(events[2].level, 0);
  EXPECT_TRUE(events[2].parameters.empty());
  EXPECT_EQ(events[3].sdk, AnalyticsSdk::Analytics);
  EXPECT_EQ(events[3].id, "LevelComplete:00001:MedalCount");
  EXPECT_FLOAT_EQ(events[3].value, 4.0f);
  EXPECT_EQ(events[6].status, ProgressionStatus::Complete);
  ASSERT_EQ(events[7].parameters.size(), 2u);
  EXPECT_EQ(events[7].parameters[0].name, "place");
  EXPECT_EQ(events[7].frame, 40);
  // The service keeps the same record for state dumps.
  ASSERT_EQ(analytics.Events().size(), 8u);
  EXPECT_EQ(analytics.Events()[5].id, "LevelComplete:00001:UpgradeLvl");
}

TEST_F(AnalyticsTest, LogFileHoldsOneParsableLinePerCallInOrder) {
  Analytics analytics;
  ASSERT_TRUE(analytics.AttachDefaultLog((folder_ / "user" / "data").string()));
  ReportLevel(analytics);

  // Read while analytics is still alive, so the lines must be on disk without its destructor
  // closing the log.
  const auto lines = ReadLines(folder_ / "user" / "data" / "events.jsonl");
  ASSERT_EQ(lines.size(), 8u);
  const std::regex iso(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)");
  for (const auto& line : lines)
    EXPECT_TRUE(std::regex_match(line.at("time").get<std::string>(), iso)) << line;
  // The time differs on each run, so it is copied from the line itself into the expected object.
  // Comparing whole objects also proves that an initialise line has no further keys, such as an id
  // or a level.
  EXPECT_EQ(lines[0], json::parse(R"({"sdk":"analytics","op":"initialise","frame":0,"time":")" +
                                  lines[0]["time"].get<std::string>() + "\"}"));
  EXPECT_EQ(lines[1]["op"], "progressionEvent");
  EXPECT_EQ(lines[1]["status"], "start");
  EXPECT_EQ(lines[1]["id"], "Level00001");
  EXPECT_EQ(lines[2]["sdk"], "publisher");
  EXPECT_EQ(lines[2]["op"], "levelStarted");
  EXPECT_EQ(lines[2]["level"], 0);
  EXPECT_EQ(lines[2]["parameters"], json::object());
  EXPECT_EQ(lines[3]["op"], "designEvent");
  EXPECT_EQ(lines[3]["value"], 4.0);
  // Floats are written in their shortest form, not widened to double digits.
  EXPECT_EQ(lines[4]["value"].dump(), "0.55");
  EXPECT_EQ(lines[5]["id"], "LevelComplete:00001:UpgradeLvl");
  EXPECT_EQ(lines[6]["status"], "complete");
  EXPECT_EQ(lines[7]["op"], "levelCompleted");
  // Compared as parsed objects, so the order of the keys doesn't matter, while the number and the
  // string must keep their types.
  EXPECT_EQ(lines[7]["parameters"], json::parse(R"({"place":2,"mode":"surf"})"));
}

TEST_F(AnalyticsTest, EachCallIsInTheFileBeforeTheNextOne) {
  const fs::path file = folder_ / "events.jsonl";
  JsonLinesSink sink(file.string());
  ASSERT_TRUE(sink.IsOpen());
  for (int level = 0; level < 3; ++level) {
    sink.Record(AnalyticsEvent{
        .operation = AnalyticsOperation::LevelStarted, .sdk = AnalyticsSdk::Publisher, .level = level});
    // The sink is still open here, so a line left in its buffer would be missing: after level 0
    // the file must hold one line, after level 2 three.
    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), static_cast<size_t>(level + 1));
    EXPECT_EQ(lines.back()["level"], level);
  }
}

TEST_F(AnalyticsTest, LogAppendsAcrossLaunches) {
  for (int launch = 0; launch < 2; ++launch) {
    // Destroyed at the end of each pass, so the second pass opens a file that already holds two
    // lines. Truncating it would leave 2 lines instead of 4.
    Analytics analytics;
    ASSERT_TRUE(analytics.AttachDefaultLog(folder_.string()));
    analytics.Initialise();
    analytics.ProgressionEvent(ProgressionStatus::Start, "Level0000" + std::to_string(launch + 1));
  }
  const auto lines = ReadLines(folder_ / "events.jsonl");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1]["id"], "Level00001");
  EXPECT_EQ(lines[3]["id"], "Level00002");
}

TEST_F(AnalyticsTest, RepeatedInitialiseIsAcceptedAndLaterEventsStillFlow) {
  Analytics analytics;
  auto recorder = std::make_shared<MemoryRecorder>();
  analytics.Attach(recorder);
  analytics.Initialise();
  analytics.Initialise();
  analytics.ProgressionEvent(ProgressionStatus::Start, "Level00002");
  // The second call is counted and recorded like the first, which puts the progression event at
  // index 2.
  EXPECT_EQ(analytics.InitialiseCount(), 2);
  ASSERT_EQ(recorder->Events().size(), 3u);
  EXPECT_EQ(recorder->Events()[2].id, "Level00002");
}

TEST_F(AnalyticsTest, DefaultLogIsReplacedNotDoubled) {
  Analytics analytics;
  ASSERT_TRUE(analytics.AttachDefaultLog(folder_.string()));
  ASSERT_TRUE(analytics.AttachDefaultLog(folder_.string()));
  analytics.Initialise();
  // Had the first log stayed attached beside the second, this one call would have written two
  // lines.
  EXPECT_EQ(ReadLines(folder_ / "events.jsonl").size(), 1u);
}

TEST_F(AnalyticsTest, BadTextAndUnwritableLogDoNotStopTheGame) {
  fs::create_directories(folder_);
  std::ofstream(folder_ / "blocker") << "a file where a folder should be";
  Analytics analytics;
  // The path names a regular file, so no log can be created beneath it and attaching reports
  // failure.
  EXPECT_FALSE(analytics.AttachDefaultLog((folder_ / "blocker").string()));
  auto good = std::make_shared<JsonLinesSink>((folder_ / "good.jsonl").string());
  analytics.Attach(good);
  // The bytes 0xff and 0xfe never occur in UTF-8, and nlohmann's dump throws on such text by
  // default. The call must still return and leave a line that parses; only its op is checked, not
  // how the id was written.
  analytics.DesignEvent("Level\xff\xfe:Aim", 1.0f);
  analytics.Initialise();
  EXPECT_EQ(analytics.Events().size(), 2u);
  const auto lines = ReadLines(folder_ / "good.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["op"], "designEvent");
}

TEST(UtcTimestampTest, FormatsCalendarFieldsAndMilliseconds) {
  using namespace std::chrono;
  // The cases take in the epoch, a leap day in a century year, the last millisecond of a year and
  // a time before 1970. For -1 the seconds must round down: second -1 plus 999 ms gives
  // 23:59:59.999, whereas truncating toward zero would give second 0 and -1 ms.
  const struct {
    int64_t millis;
    const char* expected;
  } cases[] = {{0, "1970-01-01T00:00:00.000Z"},
               {951782400123, "2000-02-29T00:00:00.123Z"},
               {1735689599999, "2024-12-31T23:59:59.999Z"},
               {-1, "1969-12-31T23:59:59.999Z"}};
  for (const auto& c : cases) {
    EXPECT_EQ(FormatUtcTimestamp(system_clock::time_point(milliseconds(c.millis))), c.expected);
  }
}

}  // namespace
}  // namespace engine
