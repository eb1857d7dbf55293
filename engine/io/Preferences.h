#pragma once
// Durable typed key-value preferences (int and float under case-sensitive string keys), kept in
// an SQLite database file. Every write is committed and synced before it returns, and every read
// goes to the database, so values written by another process are seen at once.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class PreferencesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Preferences {
 public:
  struct Entry {
    std::string key;
    bool isFloat;
    int intValue;
    float floatValue;
  };

  // Opens the preferences database at `path` for reading and writing, creating it (and its
  // parent folders) when missing. An existing file is accepted only when it is one of our
  // databases or an SQLite database with no tables yet, and passes SQLite's integrity check; a
  // foreign or damaged file is refused and left untouched. Throws PreferencesError naming the
  // path and the cause (a damaged file, a read-only file or folder, ...) when the file cannot
  // be used or cannot be written.
  static std::unique_ptr<Preferences> Open(const std::string& path);
  // Opens an existing database for reading only: never creates, initialises or changes a file
  // (an empty file reads as no keys; a read-only file can be read). The same files are refused
  // as by Open. Writes on it throw PreferencesError.
  static std::unique_ptr<Preferences> OpenReadOnly(const std::string& path);
  // Where the game keeps its preferences inside the user data folder.
  static std::string DefaultPath(const std::string& userDataFolder);

  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // Stored value, or 0 when the key is absent or holds the other type.
  int GetInt(const std::string& key) const;
  float GetFloat(const std::string& key) const;
  // Stores the value under the key, replacing any value of either type; durable on return.
  // Keys are non-empty, valid UTF-8; SetFloat refuses NaN. Both throw PreferencesError when
  // the key or value is refused or the write fails.
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);

  // Runs `writes` as one transaction: every SetInt/SetFloat made inside it is committed together
  // and durable when Batch returns, and reads inside it see those writes. When `writes` throws,
  // none of its writes is kept and the exception goes on. A Batch inside a Batch joins the outer
  // one (its own writes are dropped alone when it throws). Throws PreferencesError when the
  // transaction cannot be begun or committed; nothing is kept then.
  void Batch(const std::function<void()>& writes);

  // Inspection for dumps and the command line; the game itself only reads and writes.
  std::vector<Entry> List() const;  // sorted by key, byte order
  bool Has(const std::string& key) const;
  const std::string& Path() const;

 private:
  struct Impl;
  explicit Preferences(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
