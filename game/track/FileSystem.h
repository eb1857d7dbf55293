#pragma once
// Loads records from JSON files (local paths or URLs) and saves them.
//
// A record type provides
//   engine::JsonValue ToJson() const;                 // an object, keys named after the fields
//   void FromJson(const engine::JsonValue& json);     // reads the keys present, ignores others
// and is default-constructible; missing keys keep the field defaults.

#include <concepts>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/io/Json.h"

// Any failure of FileSystem: a missing or unreadable file, a failed download, malformed JSON,
// a JSON value of the wrong shape, a failed write. Names the path and the cause.
class FileSystemError : public std::runtime_error {
 public:
  FileSystemError(std::string path, std::string cause)
      : std::runtime_error("\"" + path + "\": " + cause), path_(std::move(path)), cause_(std::move(cause)) {}
  const std::string& Path() const { return path_; }
  const std::string& Cause() const { return cause_; }

 private:
  std::string path_;
  std::string cause_;
};

template <class T>
concept JsonRecord = std::default_initializable<T> &&
    requires(T record, const T& constRecord, const engine::JsonValue& json) {
  { constRecord.ToJson() } -> std::same_as<engine::JsonValue>;
  record.FromJson(json);
};

class FileSystem {
 public:
  // No record when the text is exactly empty. Throws FileSystemError otherwise on any failure,
  // so a caller never sees a half-filled record.
  template <JsonRecord T>
  static std::optional<T> Load(const std::string& filePath) {
    std::optional<engine::JsonValue> json = LoadJson(filePath);
    if (!json) return std::nullopt;
    T record;
    try {
      record.FromJson(*json);
    } catch (const engine::JsonError& e) {
      throw FileSystemError(filePath, e.what());
    }
    return record;
  }

  // Writes compact JSON, UTF-8 without BOM, creating missing parent folders. The target is
  // replaced atomically and durably (engine::Files::WriteAtomically): a symlink is written
  // through, the file's mode is kept, and a crash leaves either the old file or the whole new one.
  template <JsonRecord T>
  static void Save(const std::string& filePath, const T& value) {
    std::string text;
    try {
      text = value.ToJson().Dump();
    } catch (const engine::JsonError& e) {
      throw FileSystemError(filePath, e.what());
    }
    WriteAllText(filePath, text);
  }

  static std::string ReadAllText(const std::string& filePath);
  // A path containing "://" is fetched as a URL; anything else is read from the local disk.
  // The text is decoded from UTF-8 (or UTF-16 when a BOM says so), a BOM removed.
  static std::string ReadAllTextOnAndroid(const std::string& filePath);

  // Replaces filePath atomically with text, creating missing parent folders.
  static void WriteAllText(const std::string& filePath, const std::string& text);

 private:
  // Parsed root object, or nothing for an exactly empty text.
  static std::optional<engine::JsonValue> LoadJson(const std::string& filePath);
};
