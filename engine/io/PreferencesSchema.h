#pragma once
// The preferences store's one table (internal to engine/io) and the checks that an SQLite file
// is ours: a file is recognised by its application id, version and the table's exact
// definition; an empty database gets the table, anything else is refused untouched.

#include <sqlite3.h>

#include <string>

namespace engine::prefsdb {

class PreferencesSchema {
 public:
  // The statements the store runs on its table.
  static constexpr const char* kSelectSql = "SELECT kind, value FROM preferences WHERE key = ?1";
  static constexpr const char* kUpsertSql =
      "INSERT INTO preferences (key, kind, value) VALUES (?1, ?2, ?3) "
      "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
  static constexpr const char* kListSql = "SELECT key, kind, value FROM preferences ORDER BY key";
  static constexpr const char* kHasSql = "SELECT 1 FROM preferences WHERE key = ?1";

  // What an existing file holds, read before anything is written to it.
  enum class Layout { Empty, Ours, Foreign, Newer };
  static Layout InspectLayout(sqlite3* db, const std::string& path);
  // Refuses anything but our own database or an empty one, and a damaged file, before any
  // write; an empty database gets our table unless the store is only being read.
  static void CheckLayout(sqlite3* db, const std::string& path, bool readOnly);
  // Creates our table in an empty database, under the write lock.
  static void Initialise(sqlite3* db, const std::string& path);
  // Write-ahead logging with a sync on every commit, and a log kept small.
  static void SetDurability(sqlite3* db, const std::string& path);

 private:
  static void IntegrityCheck(sqlite3* db, const std::string& path);
};

}  // namespace engine::prefsdb
