#include "game/flow/ProgressStore.h"

#include "engine/io/Preferences.h"

int ProgressStore::ReadInt(const engine::Preferences& prefs, const std::string& key) {
  return prefs.GetInt(key);
}

float ProgressStore::ReadFloat(const engine::Preferences& prefs, const std::string& key) {
  return prefs.GetFloat(key);
}

void ProgressStore::WriteInt(engine::Preferences& prefs, const std::string& key, int value) {
  prefs.SetInt(key, value);
}

void ProgressStore::WriteFloat(engine::Preferences& prefs, const std::string& key, float value) {
  prefs.SetFloat(key, value);
}

void ProgressStore::InitFirstPlay(engine::Preferences& prefs) {
  if (ReadInt(prefs, kFirstPlay) != 0) return;
  WriteFloat(prefs, kHsMultiplier, 0.0f);
  WriteFloat(prefs, kIncomeMultiplier, 1.0f);
  WriteInt(prefs, kFirstPlay, 1);
}
