#pragma once
// One call to an analytics service, as a plain record. Two services take calls: our analytics
// service (initialise, progression and design events) and the publisher's service (level
// started and completed).

#include <string>
#include <variant>
#include <vector>

namespace engine {

enum class AnalyticsSdk { Analytics, Publisher };

enum class AnalyticsOperation { Initialise, ProgressionEvent, DesignEvent, LevelStarted, LevelCompleted };

enum class ProgressionStatus { Start, Complete, Fail };

// One named value of a level report's optional parameters.
struct AnalyticsParameter {
  std::string name;
  std::variant<int, float, std::string> value;
};

using AnalyticsParameters = std::vector<AnalyticsParameter>;

struct AnalyticsEvent {
  AnalyticsOperation operation = AnalyticsOperation::Initialise;
  AnalyticsSdk sdk = AnalyticsSdk::Analytics;
  ProgressionStatus status = ProgressionStatus::Start;  // progression events only
  std::string id{};                                     // progression and design events
  float value = 0.0f;                                   // design events
  int level = 0;                                        // level started and completed
  AnalyticsParameters parameters{};                     // level started and completed
  int frame = 0;                                        // engine frame of the call
};

// "analytics" or "publisher".
const char* AnalyticsSdkName(AnalyticsSdk sdk);
// "initialise", "progressionEvent", "designEvent", "levelStarted" or "levelCompleted".
const char* AnalyticsOperationName(AnalyticsOperation operation);
// "start", "complete" or "fail".
const char* ProgressionStatusName(ProgressionStatus status);

}  // namespace engine
