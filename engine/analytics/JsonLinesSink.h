#pragma once
// An analytics sink that appends one JSON object per event to a file, each line written at once,
// so the file holds every event that was recorded even if the process dies right after.
// Each line: {"time": ISO-8601 UTC with milliseconds, "sdk", "op", "frame", then the fields}.
// The log is never worth stopping the game for: a path that cannot be a log and a write that
// fails are told once through the warning, and the events go on being kept in memory.

#include <chrono>
#include <functional>
#include <string>

#include "engine/analytics/AnalyticsSink.h"

namespace engine {

class JsonLinesSink : public AnalyticsSink {
 public:
  using Warning = std::function<void(const std::string& message)>;

  // Creates the file's folders when missing and opens the file for appending, without waiting:
  // only a regular file (or a link to one) is taken, never a pipe, device or folder. A file cut
  // off mid-line (a full disk, a crash) gets its next line on a line of its own.
  explicit JsonLinesSink(const std::string& path, Warning warning = {});
  ~JsonLinesSink() override;
  JsonLinesSink(const JsonLinesSink&) = delete;
  JsonLinesSink& operator=(const JsonLinesSink&) = delete;
  // False when the file could not be opened; the sink then drops every event.
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  void Record(const AnalyticsEvent& event) override;

 private:
  // Tells the first trouble only, naming the file.
  void Warn(const std::string& what);

  std::string path_;
  Warning warning_;
  int fd_ = -1;
  bool midLine_ = false;  // the file does not end in a line end
  bool warned_ = false;
};

// One event as the line the log keeps (without its line end), stamped with the time now.
std::string AnalyticsJsonLine(const AnalyticsEvent& event);

// "2024-05-01T12:34:56.789Z" for the time point, in UTC.
std::string FormatUtcTimestamp(std::chrono::system_clock::time_point time);

}  // namespace engine
