#pragma once
// An analytics sink that keeps every event in memory, in call order, for tests to read.

#include <vector>

#include "engine/analytics/AnalyticsSink.h"

namespace engine {

class MemoryRecorder : public AnalyticsSink {
 public:
  void Record(const AnalyticsEvent& event) override { events_.push_back(event); }
  const std::vector<AnalyticsEvent>& Events() const { return events_; }
  void Clear() { events_.clear(); }

 private:
  std::vector<AnalyticsEvent> events_;
};

}  // namespace engine
