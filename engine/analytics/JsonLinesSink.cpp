/*
 * Writes each event as one line of JSON straight to a file descriptor, with no buffer of its own.
 * The constructor decides whether the path can be a log; if not, fd_ stays -1 and Record returns
 * at once. midLine_ links one Record to the next, and to the file's earlier content: it remembers
 * that the last line was cut off, so that the next starts on a fresh line. Trouble goes through
 * Warn, which speaks once per sink and never throws by itself.
 */
#include "engine/analytics/JsonLinesSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// The float's shortest decimal form as a double, so 0.55f is written 0.55, not 0.550000011920929.
double ShortestDouble(float value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  // The plain widening is the fallback: from_chars leaves result untouched if it cannot parse the
  // text.
  double result = static_cast<double>(value);
  std::from_chars(text, written.ptr, result);
  return result;
}

Json ParameterValue(const AnalyticsParameter& parameter) {
  return std::visit(
      [](const auto& v) -> Json {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>)
          return ShortestDouble(v);
        else
          return v;
      },
      parameter.value);
}

Json ToJson(const AnalyticsEvent& event) {
  // ordered_json keeps keys in insertion order, so the order of these assignments is the order in
  // the log.
  Json line;
  line["time"] = FormatUtcTimestamp(std::chrono::system_clock::now());
  line["sdk"] = AnalyticsSdkName(event.sdk);
  line["op"] = AnalyticsOperationName(event.operation);
  line["frame"] = event.frame;
  switch (event.operation) {
    case AnalyticsOperation::Initialise:
      break;
    case AnalyticsOperation::ProgressionEvent:
      line["status"] = ProgressionStatusName(event.status);
      line["id"] = event.id;
      break;
    case AnalyticsOperation::DesignEvent:
      line["id"] = event.id;
      line["value"] = ShortestDouble(event.value);
      break;
    case AnalyticsOperation::LevelStarted:
    case AnalyticsOperation::LevelCompleted:
      line["level"] = event.level;
      // Set before the loop so that an event without parameters still logs {} and not a missing
      // key. Of two parameters with the same name, the later value wins.
      line["parameters"] = Json::object();
      for (const auto& parameter : event.parameters)
        line["parameters"][parameter.name] = ParameterValue(parameter);
      break;
  }
  return line;
}

}  // namespace

JsonLinesSink::JsonLinesSink(const std::string& path, Warning warning)
    : path_(path), warning_(std::move(warning)) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code error;
  // The error is not looked at here: if the folder could not be made, the open below fails and
  // gives the warning.
  if (!parent.empty()) std::filesystem::create_directories(parent, error);
  // Non-blocking: opening a pipe with no reader would otherwise wait for ever.
  fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    Warn(std::string("cannot be opened: ") + std::strerror(errno));
    return;
  }
  struct stat info {};
  // Checks the opened descriptor, not the path, so the answer holds for the very file that will be
  // written, even if the path changes meanwhile.
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    Warn("not a regular file");
    return;
  }
  ::fcntl(fd_, F_SETFL, O_APPEND);
  if (info.st_size > 0) {
    // Read through a descriptor of its own: the log's is for writing only.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    char last = '\n';
    // Any failure to read the last byte counts as a complete line, because last starts as a line
    // end and the chain stops at the first false test.
    midLine_ = reader >= 0 && ::pread(reader, &last, 1, info.st_size - 1) == 1 && last != '\n';
    if (reader >= 0) ::close(reader);
  }
}

JsonLinesSink::~JsonLinesSink() {
  if (fd_ >= 0) ::close(fd_);
}

void JsonLinesSink::Warn(const std::string& what) {
  if (warned_) return;
  warned_ = true;
  if (warning_) warning_("analytics log '" + path_ + "': " + what + "; the game plays on without it");
}

void JsonLinesSink::Record(const AnalyticsEvent& event) {
  if (fd_ < 0) return;
  // The line end is part of the same buffer, so a full write leaves the file ready for the next
  // event.
  std::string line = AnalyticsJsonLine(event) + '\n';
  if (midLine_) line.insert(line.begin(), '\n');
  size_t written = 0;
  while (written < line.size()) {
    // write may take fewer bytes than asked, so the loop goes on from the first unwritten one;
    // EINTR means nothing was written and the same bytes are tried again.
    const ssize_t n = ::write(fd_, line.data() + written, line.size() - written);
    if (n > 0) {
      written += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // A failed write (a full disk) must not stop later events from being tried.
      Warn(std::string("cannot be written: ") + std::strerror(n < 0 ? errno : ENOSPC));
      break;
    }
  }
  // If 40 bytes of a 100-byte line got out, midLine_ becomes true and the next Record begins with
  // a line end. If none did, the file's end is unchanged and the old value still holds.
  if (written > 0) midLine_ = written < line.size();
}

std::string AnalyticsJsonLine(const AnalyticsEvent& event) {
  // Ids are game text; bytes that are not UTF-8 are replaced rather than failing the write.
  return ToJson(event).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string FormatUtcTimestamp(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto millis = floor<milliseconds>(time.time_since_epoch()).count();
  auto seconds = static_cast<std::time_t>(millis / 1000);
  auto fraction = static_cast<int>(millis % 1000);
  // Division truncates toward zero, so times before 1970 need a borrow: -1 ms gives seconds 0 and
  // fraction -1, corrected to -1 and 999, which prints as 23:59:59.999 of the day before.
  if (fraction < 0) {
    fraction += 1000;
    --seconds;
  }
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, fraction);
  return text;
}

}  // namespace engine
