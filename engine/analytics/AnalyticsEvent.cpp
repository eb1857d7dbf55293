/*
 * Turns the analytics enums into fixed text, which the JSON log writes as "sdk", "op" and
 * "status", so changing a spelling here changes the log's format.
 */
#include "engine/analytics/AnalyticsEvent.h"

namespace engine {

const char* AnalyticsSdkName(AnalyticsSdk sdk) {
  return sdk == AnalyticsSdk::Publisher ? "publisher" : "analytics";
}

const char* AnalyticsOperationName(AnalyticsOperation operation) {
  switch (operation) {
    case AnalyticsOperation::Initialise:
      return "initialise";
    case AnalyticsOperation::ProgressionEvent:
      return "progressionEvent";
    case AnalyticsOperation::DesignEvent:
      return "designEvent";
    case AnalyticsOperation::LevelStarted:
      return "levelStarted";
    case AnalyticsOperation::LevelCompleted:
      return "levelCompleted";
  }
  // Reached only by a value outside the enumerators, such as a cast integer; without it the
  // function would end with no return value.
  return "unknown";
}

const char* ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "start";
    case ProgressionStatus::Complete:
      return "complete";
    case ProgressionStatus::Fail:
      return "fail";
  }
  return "unknown";
}

}  // namespace engine
