#pragma once
// Where analytics events go: a log file, an in-memory recorder, later a network uploader.

#include "engine/analytics/AnalyticsEvent.h"

namespace engine {

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void Record(const AnalyticsEvent& event) = 0;
};

}  // namespace engine
