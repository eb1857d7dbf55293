/*
 * Sends level progress to the analytics service and formats the ids those reports use. Each
 * instance method looks the service up again and does nothing without one, while the static
 * reports take the service from their caller and send two calls per level.
 */
#include "game/flow/AnalyticsInit.h"

#include "engine/analytics/Analytics.h"
#include "engine/core/Engine.h"

namespace {

constexpr const char* kLevelPrefix = "Level";
constexpr const char* kDesignPrefix = "LevelComplete:";
constexpr size_t kPadDigits = 5;

}  // namespace

void AnalyticsInit::Awake() {
  if (engine::Analytics* a = Service()) a->Initialise();
}

void AnalyticsInit::LevelStart(int level) {
  if (engine::Analytics* a = Service()) a->ProgressionEvent(engine::ProgressionStatus::Start, LevelId(level));
}

void AnalyticsInit::LevelComplete(int level) {
  if (engine::Analytics* a = Service())
    a->ProgressionEvent(engine::ProgressionStatus::Complete, LevelId(level));
}

void AnalyticsInit::LevelFail(int level) {
  if (engine::Analytics* a = Service()) a->ProgressionEvent(engine::ProgressionStatus::Fail, LevelId(level));
}

std::string AnalyticsInit::D5(int64_t n) {
  // The magnitude as unsigned, so the smallest int64 has one too.
  const uint64_t magnitude = n < 0 ? uint64_t{0} - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  std::string digits = std::to_string(magnitude);
  // Zeros go in before the sign, otherwise they would land in front of it: 7 gives 00007, -42
  // gives -00042, and 123456 stays as it is.
  if (digits.size() < kPadDigits) digits.insert(0, kPadDigits - digits.size(), '0');
  if (n < 0) digits.insert(0, 1, '-');
  return digits;
}

std::string AnalyticsInit::LevelId(int64_t n) { return kLevelPrefix + D5(n); }

std::string AnalyticsInit::DesignEventId(int64_t n, const std::string& suffix) {
  return kDesignPrefix + D5(n) + suffix;
}

void AnalyticsInit::ReportLevelStart(engine::Analytics& analytics, int level) {
  // A stored level of 0 is sent as Level00001 here and as 0 below. Widening before the + 1 keeps
  // the largest int from overflowing.
  analytics.ProgressionEvent(engine::ProgressionStatus::Start, LevelId(int64_t{level} + 1));
  analytics.LevelStarted(level);
}

void AnalyticsInit::ReportLevelComplete(engine::Analytics& analytics, int level) {
  analytics.ProgressionEvent(engine::ProgressionStatus::Complete, LevelId(int64_t{level} + 1));
  analytics.LevelCompleted(level);
}

engine::Analytics* AnalyticsInit::Service() const { return GetEngine().GetSystem<engine::Analytics>(); }
