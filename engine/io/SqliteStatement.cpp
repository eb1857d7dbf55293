/*
 * Runs SQLite statements through a handle that is finalized when its SqliteStatement leaves scope,
 * turning each failed prepare or step into a PreferencesError.
 */
#include "engine/io/SqliteStatement.h"

#include "engine/io/StoreErrors.h"

namespace engine::prefsdb {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql, const std::string& path, unsigned flags) {
  // A constructor that throws gets no destructor call, so the handle is finalized here, after the
  // connection's error has been read.
  if (sqlite3_prepare_v3(db, sql, -1, flags, &stmt_, nullptr) != SQLITE_OK) {
    std::string message = Explain(db, path);
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    Fail(path, message);
  }
}

int SqliteStatement::QueryInt(sqlite3* db, const char* sql, const std::string& path) {
  SqliteStatement statement(db, sql, path);
  int rc = sqlite3_step(statement.Get());
  if (rc == SQLITE_ROW) return sqlite3_column_int(statement.Get(), 0);
  if (rc != SQLITE_DONE) Fail(path, Explain(db, path));
  return 0;
}

void SqliteStatement::Execute(sqlite3* db, const char* sql, const std::string& path) {
  SqliteStatement statement(db, sql, path);
  int rc = sqlite3_step(statement.Get());
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(path, Explain(db, path));
}

std::string SqliteStatement::ColumnString(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  // The byte count, not a terminator, sets the length, so embedded NULs survive.
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

}  // namespace engine::prefsdb
