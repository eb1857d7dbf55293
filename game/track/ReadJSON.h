#pragma once
// Reads a level's data file "Level" + number in D5 + ".json" from the streaming-assets folder.

#include <optional>
#include <string>
#include <vector>

#include "engine/io/Json.h"

class ReadJSON {
 public:
  struct LevelDataList {
    int Item = 0;
    int Obstacle = 0;
    std::vector<int> Value;
    int Power = 0;

    engine::JsonValue ToJson() const;
    void FromJson(const engine::JsonValue& json);
    bool operator==(const LevelDataList&) const = default;
  };

  struct LevelData {
    std::vector<LevelDataList> LevelDataLists;

    engine::JsonValue ToJson() const;
    void FromJson(const engine::JsonValue& json);
    bool operator==(const LevelData&) const = default;
  };

  // No record when the file is empty; throws FileSystemError when it is missing or malformed.
  std::optional<LevelData> GetLevelData(int levelID);

  // "Level00003.json" for 3, "Level-00001.json" for -1.
  static std::string LevelFileName(int levelID);
  // Decimal, left-padded with zeros to at least five digits; a minus sign goes before the zeros.
  static std::string FormatD5(int value);
};
