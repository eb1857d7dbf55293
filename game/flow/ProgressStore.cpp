#include "game/flow/ProgressStore.h"

#include <cmath>
#include <limits>

#include "engine/io/Preferences.h"

int ProgressStore::ReadInt(const engine::Preferences& prefs, const std::string& key) {
  return prefs.GetInt(key);
}

float ProgressStore::ReadFloat(const engine::Preferences& prefs, const std::string& key) {
  // An infinity (or anything not finite) read back would spread into speeds, texts and payouts.
  const float value = prefs.GetFloat(key);
  return std::isfinite(value) ? value : 0.0f;
}

void ProgressStore::WriteInt(engine::Preferences& prefs, const std::string& key, int value) {
  prefs.SetInt(key, value);
}

void ProgressStore::WriteFloat(engine::Preferences& prefs, const std::string& key, float value) {
  prefs.SetFloat(key, value);
}

int ProgressStore::SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

void ProgressStore::InitFirstPlay(engine::Preferences& prefs) {
  if (ReadInt(prefs, kFirstPlay) != 0) return;
  // The marker goes in with the values, so a crash can never mark a store whose values are missing.
  WriteTogether(prefs, [&prefs] {
    WriteFloat(prefs, kHsMultiplier, 0.0f);
    WriteFloat(prefs, kIncomeMultiplier, 1.0f);
    WriteInt(prefs, kFirstPlay, 1);
  });
}

void ProgressStore::WriteTogether(engine::Preferences& prefs, const std::function<void()>& writes) {
  prefs.Batch(writes);
}
