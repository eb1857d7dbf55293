#pragma once
// One prepared SQLite statement of the preferences store (internal to engine/io), and the
// statements run once. A failure throws PreferencesError through Fail, with SQLite's cause
// explained.

#include <sqlite3.h>

#include <string>
#include <utility>

namespace engine::prefsdb {

// Owns one prepared statement; Run() style helpers reset it so no read snapshot stays open.
class SqliteStatement {
 public:
  // Resets a statement when a call leaves, so its read transaction ends and bindings are dropped.
  class ResetGuard {
   public:
    explicit ResetGuard(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~ResetGuard() {
      if (!stmt_) return;  // a read-only store without our table prepares no statements
      sqlite3_reset(stmt_);
      sqlite3_clear_bindings(stmt_);
    }
    ResetGuard(const ResetGuard&) = delete;
    ResetGuard& operator=(const ResetGuard&) = delete;

   private:
    sqlite3_stmt* stmt_;
  };

  SqliteStatement() = default;
  SqliteStatement(sqlite3* db, const char* sql, const std::string& path, unsigned flags = 0);
  ~SqliteStatement() { sqlite3_finalize(stmt_); }
  SqliteStatement(SqliteStatement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}
  SqliteStatement& operator=(SqliteStatement&& other) noexcept {
    std::swap(stmt_, other.stmt_);
    return *this;
  }
  sqlite3_stmt* Get() const { return stmt_; }

  // Runs a statement that returns at most one integer (pragmas, counts); 0 when it returns none.
  static int QueryInt(sqlite3* db, const char* sql, const std::string& path);
  // Runs a statement for its effect.
  static void Execute(sqlite3* db, const char* sql, const std::string& path);
  // A text column of the current row ("" for null).
  static std::string ColumnString(sqlite3_stmt* stmt, int column);

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace engine::prefsdb
