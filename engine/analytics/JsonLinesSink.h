#pragma once
// An analytics sink that appends one JSON object per event to a file and flushes it at once,
// so the file holds every event that was recorded even if the process dies right after.
// Each line: {"time": ISO-8601 UTC with milliseconds, "sdk", "op", "frame", then the fields}.

#include <chrono>
#include <fstream>
#include <string>

#include "engine/analytics/AnalyticsSink.h"

namespace engine {

class JsonLinesSink : public AnalyticsSink {
 public:
  // Creates the file's folders when missing and opens the file for appending.
  explicit JsonLinesSink(const std::string& path);
  // False when the file could not be opened; the sink then drops every event.
  bool IsOpen() const { return file_.is_open(); }
  const std::string& Path() const { return path_; }
  void Record(const AnalyticsEvent& event) override;

 private:
  std::string path_;
  std::ofstream file_;
};

// One event as the line the log keeps (without its line end), stamped with the time now.
std::string AnalyticsJsonLine(const AnalyticsEvent& event);

// "2024-05-01T12:34:56.789Z" for the time point, in UTC.
std::string FormatUtcTimestamp(std::chrono::system_clock::time_point time);

}  // namespace engine
