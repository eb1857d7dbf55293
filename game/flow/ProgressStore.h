#pragma once
// The progress kept between launches: the preference keys, their reads and writes, and the
// first-play initialisation. No state of its own: every read and write goes to the store.

#include <functional>
#include <string>

namespace engine {
class Preferences;
}

class ProgressStore {
 public:
  // Levels completed so far (int).
  static constexpr const char* kLevel = "Level";
  // Money balance (int).
  static constexpr const char* kTotalMoney = "TotalMoney";
  // 0 until the first-play values are written, then 1 (int).
  static constexpr const char* kFirstPlay = "FirstPlay";
  // Head-start bonus added to the base running speed (float).
  static constexpr const char* kHsMultiplier = "HsMultiplier";
  // Income factor of the finale's payout (float).
  static constexpr const char* kIncomeMultiplier = "IncomeMultiplier";
  // Income upgrades bought (int).
  static constexpr const char* kIncomeLevel = "IncomeLevel";
  // Head-start upgrades bought (int).
  static constexpr const char* kHsLevel = "HsLevel";
  // 0 sound on, 1 muted (int).
  static constexpr const char* kSound = "Sound";
  // 0 haptics on, 1 off (int).
  static constexpr const char* kHaptic = "Haptic";

  // Absent keys, and keys of the other type, read 0 and 0.0; a stored float that is not finite
  // reads 0.0.
  static int ReadInt(const engine::Preferences& prefs, const std::string& key);
  static float ReadFloat(const engine::Preferences& prefs, const std::string& key);
  static void WriteInt(engine::Preferences& prefs, const std::string& key, int value);
  static void WriteFloat(engine::Preferences& prefs, const std::string& key, float value);
  // a + b held at the ends of int instead of wrapping: how the stored counters (balance, level,
  // upgrades bought) and the balance shown with a payout grow.
  static int SaturatingAdd(int a, int b);

  // When "FirstPlay" is 0: writes "HsMultiplier" 0.0, "IncomeMultiplier" 1.0, then
  // "FirstPlay" 1. Any other stored marker leaves the store as it is.
  static void InitFirstPlay(engine::Preferences& prefs);

  // Runs `writes` (made of the four operations above) as one transaction: all of its writes are
  // kept together, or none when it throws, so a crash never leaves half of a step's keys written.
  static void WriteTogether(engine::Preferences& prefs, const std::function<void()>& writes);
};
