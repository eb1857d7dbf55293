#pragma once
// Initialises the analytics service in its early step of every scene load, and builds the level
// ids every report carries. LevelStart, LevelComplete and LevelFail send the level as given
// (no + 1), for controls or animations in the scene to call.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Analytics;
}

class AnalyticsInit : public engine::Component {
  ENGINE_COMPONENT(AnalyticsInit)
 public:
  static constexpr const char* kMedalCountSuffix = ":MedalCount";
  static constexpr const char* kAimSuffix = ":Aim";
  static constexpr const char* kUpgradeLvlSuffix = ":UpgradeLvl";

  void Awake() override;

  void LevelStart(int level);
  void LevelComplete(int level);
  void LevelFail(int level);

  // n in decimal, left-padded with zeros to at least five digits ("-" before the digits when
  // negative); six digits and more in full.
  static std::string D5(int64_t n);
  // "Level" + D5(n).
  static std::string LevelId(int64_t n);
  // "LevelComplete:" + D5(n) + suffix.
  static std::string DesignEventId(int64_t n, const std::string& suffix);

  // The reports of one level, each to both services. `level` is the stored "Level" (L): the
  // analytics service gets the id of L + 1, the publisher's service L itself.
  static void ReportLevelStart(engine::Analytics& analytics, int level);
  static void ReportLevelComplete(engine::Analytics& analytics, int level);

 private:
  engine::Analytics* Service() const;
};
