#include "engine/io/PreferencesSchema.h"

#include "engine/io/SqliteStatement.h"
#include "engine/io/StoreErrors.h"

namespace engine::prefsdb {

namespace {

// Marks a file as ours (PRAGMA application_id) so foreign databases are never adopted.
constexpr int kApplicationId = 0x52505246;
constexpr int kSchemaVersion = 1;
constexpr const char* kTableName = "preferences";
// Kept exactly as SQLite stores it in sqlite_schema, which is how an existing file is recognised.
constexpr const char* kCreateTableSql =
    "CREATE TABLE preferences ("
    "key TEXT NOT NULL PRIMARY KEY, "
    "kind TEXT NOT NULL CHECK (kind IN ('int', 'float')), "
    "value NOT NULL, "
    "CHECK ((kind = 'int' AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647) "
    "OR (kind = 'float' AND typeof(value) = 'real'))"
    ") WITHOUT ROWID";
constexpr const char* kSetIdSql = "PRAGMA application_id = 1380995654";
constexpr const char* kSetVersionSql = "PRAGMA user_version = 1";
static_assert(kApplicationId == 1380995654 && kSchemaVersion == 1, "keep the pragma texts in step");

}  // namespace

// SQLite's integrity check of the whole file: a truncated or scrambled database is refused
// before anything reads phantom rows from it or writes into it. The quick check is not enough:
// it misses keys out of order (one flipped bit in a key), after which a lookup misses a stored
// key and a write adds it a second time. The store is small, so the full check costs little.
void PreferencesSchema::IntegrityCheck(sqlite3* db, const std::string& path) {
  SqliteStatement statement(db, "PRAGMA integrity_check", path);
  int rc = sqlite3_step(statement.Get());
  if (rc == SQLITE_ROW) {
    std::string report = SqliteStatement::ColumnString(statement.Get(), 0);
    if (report == "ok") return;
    // The report is lines under a "*** in database main ***" heading; the first two findings
    // on one line are enough to say what is wrong.
    std::string finding;
    int findings = 0;
    for (size_t start = 0; start < report.size() && findings < 2;) {
      size_t end = report.find('\n', start);
      if (end == std::string::npos) end = report.size();
      std::string line = report.substr(start, end - start);
      start = end + 1;
      if (line.empty() || line.rfind("***", 0) == 0) continue;
      finding += (findings++ ? "; " : "") + line;
    }
    Fail(path, Damaged(finding.empty() ? report : finding));
  } else if (rc != SQLITE_DONE) {
    Fail(path, Explain(db, path));
  }
}

PreferencesSchema::Layout PreferencesSchema::InspectLayout(sqlite3* db, const std::string& path) {
  // Preparing the first statement reads the header, which is where a non-SQLite file shows.
  sqlite3_stmt* probe = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &probe, nullptr);
  sqlite3_finalize(probe);
  if (rc == SQLITE_NOTADB) Fail(path, "not a preferences database (the file is not an SQLite database)");
  if (rc != SQLITE_OK) Fail(path, Explain(db, path));

  int objects = SqliteStatement::QueryInt(db, "SELECT count(*) FROM sqlite_schema", path);
  int ourTable = SqliteStatement::QueryInt(
      db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'preferences'", path);
  int applicationId = SqliteStatement::QueryInt(db, "PRAGMA application_id", path);
  int version = SqliteStatement::QueryInt(db, "PRAGMA user_version", path);

  bool ownId = applicationId == kApplicationId;
  if (objects == 0 && (applicationId == 0 || ownId)) return Layout::Empty;
  if (ownId && version > kSchemaVersion) return Layout::Newer;
  if (!ownId || version != kSchemaVersion || objects != 1 || ourTable != 1) return Layout::Foreign;

  SqliteStatement statement(db, "SELECT sql FROM sqlite_schema WHERE name = ?1", path);
  sqlite3_bind_text(statement.Get(), 1, kTableName, -1, SQLITE_STATIC);
  if (sqlite3_step(statement.Get()) != SQLITE_ROW) return Layout::Foreign;
  return SqliteStatement::ColumnString(statement.Get(), 0) == kCreateTableSql ? Layout::Ours
                                                                              : Layout::Foreign;
}

// Creates our table in an empty database. The check is repeated under the write lock because
// another process may be setting up the same file at the same moment.
void PreferencesSchema::Initialise(sqlite3* db, const std::string& path) {
  SqliteStatement::Execute(db, "BEGIN IMMEDIATE", path);
  try {
    if (InspectLayout(db, path) == Layout::Empty) {
      SqliteStatement::Execute(db, kCreateTableSql, path);
      SqliteStatement::Execute(db, kSetIdSql, path);
      SqliteStatement::Execute(db, kSetVersionSql, path);
    }
    SqliteStatement::Execute(db, "COMMIT", path);
  } catch (...) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void PreferencesSchema::SetDurability(sqlite3* db, const std::string& path) {
  SqliteStatement journal(db, "PRAGMA journal_mode = WAL", path);
  int rc = sqlite3_step(journal.Get());
  if (rc != SQLITE_ROW) Fail(path, Explain(db, path));
  if (SqliteStatement::ColumnString(journal.Get(), 0) != "wal")
    Fail(path, "cannot switch the database to write-ahead logging");
  // FULL syncs the log on every commit, so a write that returned survives a crash or power loss.
  SqliteStatement::Execute(db, "PRAGMA synchronous = FULL", path);
  // The log is folded into the file by the commit that takes it past 16 pages (a few levels
  // banked), so it never grows through a long session on a small disk, and cut back to 64 KB
  // when it starts over.
  SqliteStatement::Execute(db, "PRAGMA wal_autocheckpoint = 16", path);
  SqliteStatement::Execute(db, "PRAGMA journal_size_limit = 65536", path);
}

// Refuses anything but our own database or an empty one, and a damaged file, before any write;
// an empty database gets our table unless the store is only being read.
void PreferencesSchema::CheckLayout(sqlite3* db, const std::string& path, bool readOnly) {
  Layout layout = InspectLayout(db, path);
  if (layout == Layout::Ours || layout == Layout::Empty) IntegrityCheck(db, path);
  switch (layout) {
    case Layout::Ours:
      return;
    case Layout::Empty:
      if (readOnly) return;
      // Write-ahead logging first: a writer killed while making the table then leaves an
      // unfinished log that is ignored, never a journal that a reader would have to roll back.
      SetDurability(db, path);
      Initialise(db, path);
      if (InspectLayout(db, path) != Layout::Ours) Fail(path, "not a preferences database");
      return;
    case Layout::Newer:
      Fail(path, "written by a newer version of the program; refusing to change it");
    case Layout::Foreign:
      Fail(path, "an SQLite database but not a preferences database; refusing to change it");
  }
}

}  // namespace engine::prefsdb
