/*
 * Turns a level number into a bundled file's path and loads that file into rows. GetLevelData
 * hands the path to FileSystem::Load, which calls LevelData::FromJson, which in turn fills one
 * LevelDataList per array element. A JsonError thrown on the way reaches the caller as a
 * FileSystemError.
 */
#include "game/track/ReadJSON.h"

#include <cstdint>
#include <filesystem>

#include "engine/core/Application.h"
#include "game/track/FileSystem.h"

engine::JsonValue ReadJSON::LevelDataList::ToJson() const {
  engine::JsonValue json = engine::JsonValue::Object();
  json.Set("Item", Item);
  json.Set("Obstacle", Obstacle);
  json.Set("Value", engine::JsonValue::ArrayOf(Value));
  json.Set("Power", Power);
  return json;
}

void ReadJSON::LevelDataList::FromJson(const engine::JsonValue& json) {
  if (!json.IsObject()) throw engine::JsonError("a LevelDataList row must be a JSON object");
  json.TryGet("Item", Item);
  json.TryGet("Obstacle", Obstacle);
  json.TryGet("Value", Value);
  json.TryGet("Power", Power);
}

engine::JsonValue ReadJSON::LevelData::ToJson() const {
  engine::JsonValue rows = engine::JsonValue::Array();
  for (const LevelDataList& row : LevelDataLists) rows.Push(row.ToJson());
  engine::JsonValue json = engine::JsonValue::Object();
  json.Set("LevelDataLists", std::move(rows));
  return json;
}

void ReadJSON::LevelData::FromJson(const engine::JsonValue& json) {
  // Without the key the current rows stay as they are; an empty array, by contrast, clears them.
  if (!json.Has("LevelDataLists")) return;
  engine::JsonValue rows = json.Get("LevelDataLists");
  if (!rows.IsArray()) throw engine::JsonError("member \"LevelDataLists\" must be an array");
  std::vector<LevelDataList> lists(rows.Size());
  for (std::size_t i = 0; i < lists.size(); ++i) {
    try {
      lists[i].FromJson(rows.At(i));
    } catch (const engine::JsonError& e) {
      // Adds the row's index, counted from 0, to the message.
      throw engine::JsonError("LevelDataLists[" + std::to_string(i) + "]: " + e.what());
    }
  }
  // Replaced only after every row has been read, so a bad row leaves the old list untouched.
  LevelDataLists = std::move(lists);
}

std::optional<ReadJSON::LevelData> ReadJSON::GetLevelData(int levelID) {
  std::filesystem::path folder(engine::Application::BundledAssetsPath());
  std::filesystem::path path = folder / LevelFileName(levelID);
  return FileSystem::Load<LevelData>(path.string());
}

std::string ReadJSON::LevelFileName(int levelID) { return "Level" + FormatD5(levelID) + ".json"; }

std::string ReadJSON::FormatD5(int value) {
  // Widened before negating, because the lowest int has no positive counterpart in int.
  int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  std::string digits = std::to_string(magnitude);
  // 42 gets three zeros and becomes 00042; 123456 is left alone.
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}
