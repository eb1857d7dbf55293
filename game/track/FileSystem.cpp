/*
 * Moves whole texts and parsed JSON between files and callers, turning the engine's file and parse
 * errors into FileSystemError so callers catch one type that names the path. LoadJson builds on
 * ReadAllText.
 */
#include "game/track/FileSystem.h"

#include "engine/io/Files.h"

std::string FileSystem::ReadAllText(const std::string& filePath) { return ReadAllTextOnAndroid(filePath); }

std::string FileSystem::ReadAllTextOnAndroid(const std::string& filePath) {
  try {
    return engine::Files::ReadText(filePath);
  } catch (const engine::FileError& e) {
    throw FileSystemError(filePath, e.Cause());
  }
}

void FileSystem::WriteAllText(const std::string& filePath, const std::string& text) {
  try {
    engine::Files::WriteAtomically(filePath, text, engine::Files::MissingFolder::Create);
  } catch (const engine::FileError& e) {
    throw FileSystemError(filePath, e.Cause());
  }
}

std::optional<engine::JsonValue> FileSystem::LoadJson(const std::string& filePath) {
  std::string text = ReadAllText(filePath);
  // Only a zero-length text means no record; a lone space or newline still goes to the parser.
  if (text.empty()) return std::nullopt;
  engine::JsonValue json;
  try {
    json = engine::JsonValue::Parse(text);
  } catch (const engine::JsonError& e) {
    throw FileSystemError(filePath, std::string("malformed JSON: ") + e.what());
  }
  // A root such as [] parses without error, so it is stopped here before a record reads it.
  if (!json.IsObject()) throw FileSystemError(filePath, "expected a JSON object at the top level");
  return json;
}
