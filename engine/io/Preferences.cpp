#include "engine/io/Preferences.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/io/TextCodec.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Marks a file as ours (PRAGMA application_id) so foreign databases are never adopted.
constexpr int kApplicationId = 0x52505246;
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 5000;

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

constexpr const char* kSelectSql = "SELECT kind, value FROM preferences WHERE key = ?1";
constexpr const char* kUpsertSql =
    "INSERT INTO preferences (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kListSql = "SELECT key, kind, value FROM preferences ORDER BY key";
constexpr const char* kHasSql = "SELECT 1 FROM preferences WHERE key = ?1";

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw PreferencesError("preferences database '" + path + "': " + what);
}

std::string Damaged(const std::string& finding) {
  return "the file is damaged (" + finding +
         "); it was left as it is: move it aside or delete it to start again with fresh progress";
}

fs::path FolderOf(const std::string& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(fs::path(path), error);
  return error ? fs::path(path).parent_path() : absolute.parent_path();
}

// Room SQLite needs to open a store: the log's index (32 KB) and a few pages of log.
constexpr unsigned long long kRoomToOpen = 64 * 1024;

// Whether the file system holding the store has too little room left to write it.
bool DiskFull(const std::string& path) {
  struct statvfs info {};
  if (::statvfs(FolderOf(path).c_str(), &info) != 0) return false;
  return static_cast<unsigned long long>(info.f_bavail) * info.f_frsize < kRoomToOpen;
}

// What is wrong with a path that is a symbolic link leading nowhere or round a loop of links.
std::optional<std::string> LinkTrouble(const std::string& path) {
  struct stat own {};
  struct stat target {};
  if (::lstat(path.c_str(), &own) != 0 || !S_ISLNK(own.st_mode)) return std::nullopt;
  if (::stat(path.c_str(), &target) == 0) return std::nullopt;
  if (errno == ELOOP) return "it is a symbolic link in a loop of links; replace it with the database file";
  std::error_code error;
  const std::string to = fs::read_symlink(path, error).string();
  return "it is a symbolic link to " + TextCodec::Quote(to) +
         ", which does not exist; remove the link or put the database there";
}

// Why a write to the database at `path` cannot happen, or nothing when no obstacle shows.
std::string WriteObstacle(const std::string& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(fs::path(path), error);
  if (error) return {};
  struct statvfs info {};
  if (::statvfs(absolute.parent_path().c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0) {
    return "the file system holding it is mounted read-only";
  }
  if (fs::exists(absolute, error) && ::access(absolute.c_str(), W_OK) != 0) return "the file is read-only";
  fs::path folder = absolute.parent_path();
  if (::access(folder.c_str(), W_OK) != 0) {
    return "the folder '" + folder.string() + "' is not writable, and the database keeps its log files there";
  }
  return {};
}

// SQLite's message for the last error on `db`, with what it means for this file where
// SQLite's own words are bare ("attempt to write a readonly database").
std::string Explain(sqlite3* db, const std::string& path) {
  std::string message = db ? sqlite3_errmsg(db) : "out of memory";
  int code = db ? sqlite3_errcode(db) & 0xFF : SQLITE_NOMEM;
  if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) return Damaged(message);
  if (code == SQLITE_FULL || ((code == SQLITE_IOERR || code == SQLITE_CANTOPEN) && DiskFull(path))) {
    return "the disk is full: no room is left in the folder '" + FolderOf(path).string() +
           "'; free some space and start again (" + message + ")";
  }
  if (code == SQLITE_BUSY) {
    return "another program is using it and has kept it locked for more than " + std::to_string(kBusyTimeoutMs / 1000) +
           " s; close that program and try again (" + message + ")";
  }
  std::error_code error;
  if (code == SQLITE_READONLY && (sqlite3_extended_errcode(db) == SQLITE_READONLY_ROLLBACK ||
                                  fs::exists(path + "-journal", error))) {
    return "a write was cut short and must be rolled back first, which any open for writing does (a game start, "
           "'prefs set'); reading alone changes nothing (" + message + ")";
  }
  if (code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM) {
    std::string obstacle = WriteObstacle(path);
    if (!obstacle.empty()) return "cannot be written: " + obstacle + " (" + message + ")";
  }
  return message;
}

// Keys are non-empty valid UTF-8, so every key can be listed and dumped as text.
void CheckKey(const std::string& path, const std::string& key) {
  if (key.empty()) Fail(path, "cannot write an empty key");
  if (!TextCodec::IsValidUtf8(key)) Fail(path, "cannot write the key " + TextCodec::Quote(key) + ": not valid UTF-8");
}

// Owns one prepared statement; Run() style helpers reset it so no read snapshot stays open.
class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, const char* sql, const std::string& path, unsigned flags = 0) {
    if (sqlite3_prepare_v3(db, sql, -1, flags, &stmt_, nullptr) != SQLITE_OK) {
      std::string message = Explain(db, path);
      sqlite3_finalize(stmt_);
      stmt_ = nullptr;
      Fail(path, message);
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}
  Statement& operator=(Statement&& other) noexcept {
    std::swap(stmt_, other.stmt_);
    return *this;
  }
  sqlite3_stmt* Get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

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

void BindKey(sqlite3_stmt* stmt, const std::string& key) {
  sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string ColumnString(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

bool IsFloatKind(sqlite3_stmt* stmt, int column) { return ColumnString(stmt, column) == "float"; }

// Runs a statement that returns at most one integer (pragmas, counts).
int QueryInt(sqlite3* db, const char* sql, const std::string& path) {
  Statement statement(db, sql, path);
  int rc = sqlite3_step(statement.Get());
  if (rc == SQLITE_ROW) return sqlite3_column_int(statement.Get(), 0);
  if (rc != SQLITE_DONE) Fail(path, Explain(db, path));
  return 0;
}

void Execute(sqlite3* db, const char* sql, const std::string& path) {
  Statement statement(db, sql, path);
  int rc = sqlite3_step(statement.Get());
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(path, Explain(db, path));
}

// SQLite's integrity check of the whole file: a truncated or scrambled database is refused
// before anything reads phantom rows from it or writes into it. The quick check is not enough:
// it misses keys out of order (one flipped bit in a key), after which a lookup misses a stored
// key and a write adds it a second time. The store is small, so the full check costs little.
void IntegrityCheck(sqlite3* db, const std::string& path) {
  Statement statement(db, "PRAGMA integrity_check", path);
  int rc = sqlite3_step(statement.Get());
  if (rc == SQLITE_ROW) {
    std::string report = ColumnString(statement.Get(), 0);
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

// What an existing file holds, read before anything is written to it.
enum class Layout { Empty, Ours, Foreign, Newer };

Layout InspectLayout(sqlite3* db, const std::string& path) {
  // Preparing the first statement reads the header, which is where a non-SQLite file shows.
  sqlite3_stmt* probe = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &probe, nullptr);
  sqlite3_finalize(probe);
  if (rc == SQLITE_NOTADB) Fail(path, "not a preferences database (the file is not an SQLite database)");
  if (rc != SQLITE_OK) Fail(path, Explain(db, path));

  int objects = QueryInt(db, "SELECT count(*) FROM sqlite_schema", path);
  int ourTable = QueryInt(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'preferences'", path);
  int applicationId = QueryInt(db, "PRAGMA application_id", path);
  int version = QueryInt(db, "PRAGMA user_version", path);

  bool ownId = applicationId == kApplicationId;
  if (objects == 0 && (applicationId == 0 || ownId)) return Layout::Empty;
  if (ownId && version > kSchemaVersion) return Layout::Newer;
  if (!ownId || version != kSchemaVersion || objects != 1 || ourTable != 1) return Layout::Foreign;

  Statement statement(db, "SELECT sql FROM sqlite_schema WHERE name = ?1", path);
  sqlite3_bind_text(statement.Get(), 1, kTableName, -1, SQLITE_STATIC);
  if (sqlite3_step(statement.Get()) != SQLITE_ROW) return Layout::Foreign;
  return ColumnString(statement.Get(), 0) == kCreateTableSql ? Layout::Ours : Layout::Foreign;
}

// Creates our table in an empty database. The check is repeated under the write lock because
// another process may be setting up the same file at the same moment.
void Initialise(sqlite3* db, const std::string& path) {
  Execute(db, "BEGIN IMMEDIATE", path);
  try {
    if (InspectLayout(db, path) == Layout::Empty) {
      Execute(db, kCreateTableSql, path);
      Execute(db, kSetIdSql, path);
      Execute(db, kSetVersionSql, path);
    }
    Execute(db, "COMMIT", path);
  } catch (...) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void SetDurability(sqlite3* db, const std::string& path) {
  Statement journal(db, "PRAGMA journal_mode = WAL", path);
  int rc = sqlite3_step(journal.Get());
  if (rc != SQLITE_ROW) Fail(path, Explain(db, path));
  if (ColumnString(journal.Get(), 0) != "wal") Fail(path, "cannot switch the database to write-ahead logging");
  // FULL syncs the log on every commit, so a write that returned survives a crash or power loss.
  Execute(db, "PRAGMA synchronous = FULL", path);
  // The log is folded into the file by the commit that takes it past 16 pages (a few levels
  // banked), so it never grows through a long session on a small disk, and cut back to 64 KB
  // when it starts over.
  Execute(db, "PRAGMA wal_autocheckpoint = 16", path);
  Execute(db, "PRAGMA journal_size_limit = 65536", path);
}

// Refuses anything but our own database or an empty one, and a damaged file, before any write;
// an empty database gets our table unless the store is only being read.
void CheckLayout(sqlite3* db, const std::string& path, bool readOnly) {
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


// Makes sure the file's folder exists and that the path can hold a database file.
std::string PrepareLocation(const std::string& path) {
  if (path.empty()) throw PreferencesError("preferences database: empty path");
  if (auto trouble = LinkTrouble(path)) Fail(path, *trouble);
  std::error_code error;
  fs::path absolute = fs::absolute(fs::path(path), error);
  if (error) Fail(path, error.message());
  fs::file_status status = fs::status(absolute, error);
  if (fs::exists(status)) {
    if (!fs::is_regular_file(status)) Fail(path, "not a regular file");
    return absolute.string();
  }
  fs::path parent = absolute.parent_path();
  fs::create_directories(parent, error);
  if (error) Fail(path, "cannot create folder '" + parent.string() + "': " + error.message());
  return absolute.string();
}

// Closes a connection when the scope ends.
struct Connection {
  sqlite3* db = nullptr;
  ~Connection() { sqlite3_close(db); }
};

// The database file last, so a removal cut short still leaves it to be found and removed.
void RemoveWithCompanions(const std::string& file) {
  std::error_code ignored;
  for (const char* suffix : {"-wal", "-shm", "-journal", ""}) fs::remove(file + suffix, ignored);
}

// Whether any process holds a lock on the log index `shm`: every open connection holds one. Read
// from /proc/locks rather than asked with fcntl(), since closing any descriptor of the file would
// drop the locks this process's own connections hold on it. Unknown counts as in use.
bool IndexInUse(const std::string& shm) {
  struct stat info {};
  if (::stat(shm.c_str(), &info) != 0) return false;
  std::FILE* locks = std::fopen("/proc/locks", "re");
  if (!locks) return true;
  char wanted[64];
  std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(info.st_dev), minor(info.st_dev),
                static_cast<unsigned long long>(info.st_ino));
  bool used = false;
  char line[256];
  while (!used && std::fgets(line, sizeof line, locks)) {
    // "1: POSIX  ADVISORY  READ 1234 08:01:123456 128 128": the file is the sixth field.
    char file[64] = "";
    if (std::sscanf(line, "%*s %*s %*s %*s %*s %63s", file) == 1 && std::strcmp(file, wanted) == 0) used = true;
  }
  std::fclose(locks);
  return used;
}

// After an open that failed (a full disk), removes the empty log and the index it made, so
// the store is left as it was and reads go on working. A log that holds writes stays.
void RemoveLeftLogFiles(const std::string& location, bool hadLog, bool hadIndex) {
  std::error_code error;
  const std::string log = location + "-wal", index = location + "-shm";
  if (hadIndex || IndexInUse(index)) return;
  if (!hadLog && fs::exists(log, error) && fs::file_size(log, error) == 0 && !error) fs::remove(log, error);
  if (!fs::exists(log, error)) fs::remove(index, error);
}

// Start of the names under which processes make a new store for `target` (the pid follows).
std::string MakerPrefix(const fs::path& target) { return "." + target.filename().string() + ".new-"; }

// Removes what makers killed while making a store for `target` left beside it.
void SweepLeftovers(const fs::path& target) {
  std::string prefix = MakerPrefix(target);
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(target.parent_path(), error)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    std::string pid = name.substr(prefix.size());
    pid = pid.substr(0, pid.find('-'));  // a companion file: "-wal", "-shm", "-journal"
    if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    if (::kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH) {
      RemoveWithCompanions((target.parent_path() / (prefix + pid)).string());
    }
  }
}

// Makes a new store at `location` whole or not at all: it is set up under a name of its own
// beside the target and linked into place when complete, so a writer killed on its first launch
// never leaves a half-made database behind.
void MakeStore(const std::string& location, const std::string& path) {
  fs::path target(location);
  std::string fresh = (target.parent_path() / (MakerPrefix(target) + std::to_string(::getpid()))).string();
  RemoveWithCompanions(fresh);
  {
    Connection maker;
    if (sqlite3_open_v2(fresh.c_str(), &maker.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      std::string why = Explain(maker.db, path);
      RemoveWithCompanions(fresh);
      Fail(path, "cannot create: " + why);
    }
    try {
      SetDurability(maker.db, path);
      Initialise(maker.db, path);
    } catch (...) {
      sqlite3_close(maker.db);
      maker.db = nullptr;
      RemoveWithCompanions(fresh);
      throw;
    }
  }  // closing folds the log into the file
  int fd = ::open(fresh.c_str(), O_RDONLY | O_CLOEXEC);
  bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  // link() never replaces: when another process made the store meanwhile, that one is used.
  bool placed = synced && (::link(fresh.c_str(), location.c_str()) == 0 || errno == EEXIST);
  int cause = errno;
  RemoveWithCompanions(fresh);
  if (!placed) Fail(path, std::string("cannot create: ") + std::strerror(cause));
  int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

// An SQLite URI for the file, every byte outside the plain set escaped.
std::string FileUri(const std::string& path, const char* query) {
  std::error_code error;
  std::string uri = "file:";
  for (unsigned char c : fs::absolute(path, error).string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    }
  }
  return uri + query;
}

// A folder of our own under the system's temporary folder, removed with the object.
struct PrivateCopy {
  std::string folder;
  ~PrivateCopy() {
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }
};

}  // namespace

struct Preferences::Impl {
  std::string path;
  sqlite3* db = nullptr;
  Statement select;
  Statement upsert;
  Statement list;
  Statement has;
  // Nesting depth of Batch calls; 0 when each write commits on its own.
  int batchDepth = 0;
  bool readOnly = false;
  // Layout::Empty when opened read-only on a file without our table: every read finds nothing.
  bool noTable = false;
  // A read-only store whose log lost its index is read from a private copy (see OpenReadOnly).
  std::unique_ptr<PrivateCopy> copy;

  ~Impl() {
    // Statements must be finalised before the connection closes.
    select = Statement();
    upsert = Statement();
    list = Statement();
    has = Statement();
    sqlite3_close(db);
  }

  void Write(const std::string& key, const char* kind, bool isFloat, int intValue, float floatValue) {
    if (readOnly) Fail(path, "cannot write " + TextCodec::Quote(key) + ": opened for reading only");
    CheckKey(path, key);
    // SQLite ends a transaction by itself on some errors (a full disk); a write made after that
    // would commit alone, so a batch whose transaction is gone refuses further writes.
    if (batchDepth > 0 && sqlite3_get_autocommit(db) != 0) {
      Fail(path, "cannot write " + TextCodec::Quote(key) + ": the batch it belongs to was already rolled back");
    }
    sqlite3_stmt* stmt = upsert.Get();
    ResetGuard guard(stmt);
    BindKey(stmt, key);
    sqlite3_bind_text(stmt, 2, kind, -1, SQLITE_STATIC);
    if (isFloat) {
      sqlite3_bind_double(stmt, 3, static_cast<double>(floatValue));
    } else {
      sqlite3_bind_int(stmt, 3, intValue);
    }
    if (sqlite3_step(stmt) != SQLITE_DONE) Fail(path, "cannot write " + TextCodec::Quote(key) + ": " + Explain(db, path));
  }

  // Steps the lookup for `key`; true with the row loaded when present.
  bool Find(sqlite3_stmt* stmt, const std::string& key) const {
    if (noTable) return false;
    BindKey(stmt, key);
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail(path, "cannot read " + TextCodec::Quote(key) + ": " + Explain(db, path));
    return false;
  }

  void Prepare() {
    if (noTable) return;
    select = Statement(db, kSelectSql, path, SQLITE_PREPARE_PERSISTENT);
    if (!readOnly) upsert = Statement(db, kUpsertSql, path, SQLITE_PREPARE_PERSISTENT);
    list = Statement(db, kListSql, path, SQLITE_PREPARE_PERSISTENT);
    has = Statement(db, kHasSql, path, SQLITE_PREPARE_PERSISTENT);
  }
};

Preferences::Preferences(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Preferences::~Preferences() = default;

std::unique_ptr<Preferences> Preferences::Open(const std::string& path) {
  std::string location = PrepareLocation(path);
  SweepLeftovers(location);
  std::error_code error;
  if (!fs::exists(location, error)) MakeStore(location, path);
  const bool hadLog = fs::exists(location + "-wal", error);
  const bool hadIndex = fs::exists(location + "-shm", error);
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  try {
    int rc = sqlite3_open_v2(location.c_str(), &impl->db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) Fail(path, "cannot open: " + Explain(impl->db, path));
    sqlite3_busy_timeout(impl->db, kBusyTimeoutMs);
    if (sqlite3_db_readonly(impl->db, "main") != 0) {
      std::string obstacle = WriteObstacle(path);
      Fail(path, "cannot be opened for writing" + (obstacle.empty() ? std::string() : ": " + obstacle));
    }
    CheckLayout(impl->db, path, false);
    SetDurability(impl->db, path);
    impl->Prepare();
  } catch (const PreferencesError&) {
    impl.reset();
    RemoveLeftLogFiles(location, hadLog, hadIndex);
    throw;
  }
  return std::unique_ptr<Preferences>(new Preferences(std::move(impl)));
}

std::unique_ptr<Preferences> Preferences::OpenReadOnly(const std::string& path) {
  if (path.empty()) throw PreferencesError("preferences database: empty path");
  std::error_code error;
  fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) Fail(path, LinkTrouble(path).value_or("no such file"));
  if (!fs::is_regular_file(status)) Fail(path, "not a regular file");
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  impl->readOnly = true;
  // Nothing beside the file may be created or changed by a read:
  // - no log or journal: no writer is connected and the file alone holds every committed write;
  //   it is read as it stands (immutable), without lock or index files;
  // - a log with a live writer (it holds locks on the log's index): the index is read but never
  //   written (readonly_shm), through those locks, so the log's writes are seen;
  // - a log without a live writer (one crashed; its index may be stale, cut short or gone): the
  //   file and the log are copied to a private folder and read there, where the index is rebuilt
  //   from the log as a writer would, so the log's acknowledged writes are seen;
  // - a journal left by a crash must be rolled back first, which needs a writer.
  const bool log = fs::exists(path + "-wal", error);
  const bool writerLive = log && IndexInUse(path + "-shm");
  const bool journal = fs::exists(path + "-journal", error);
  std::string uri;
  if (journal) {
    uri = FileUri(path, "?mode=ro");
  } else if (!log) {
    uri = FileUri(path, "?immutable=1");
  } else if (writerLive) {
    uri = FileUri(path, "?mode=ro&readonly_shm=1");
  } else {
    std::string base = fs::temp_directory_path(error).string();
    std::string templ = (base.empty() ? std::string("/tmp") : base) + "/runner-prefs-XXXXXX";
    if (!::mkdtemp(templ.data())) Fail(path, std::string("cannot make a private copy to read: ") + std::strerror(errno));
    impl->copy = std::make_unique<PrivateCopy>();
    impl->copy->folder = templ;
    const std::string copied = templ + "/prefs.db";
    fs::copy_file(path, copied, error);
    if (!error) fs::copy_file(path + "-wal", copied + "-wal", error);
    if (error) Fail(path, "cannot make a private copy to read: " + error.message());
    uri = FileUri(copied, "?mode=rw");
  }
  const int mode = impl->copy ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
  int rc = sqlite3_open_v2(uri.c_str(), &impl->db, mode | SQLITE_OPEN_URI, nullptr);
  if (rc != SQLITE_OK) Fail(path, "cannot open: " + Explain(impl->db, path));
  sqlite3_busy_timeout(impl->db, kBusyTimeoutMs);
  Layout layout = InspectLayout(impl->db, path);
  CheckLayout(impl->db, path, true);
  impl->noTable = layout == Layout::Empty;
  impl->Prepare();
  return std::unique_ptr<Preferences>(new Preferences(std::move(impl)));
}

std::string Preferences::DefaultPath(const std::string& userDataFolder) { return userDataFolder + "/prefs.db"; }

int Preferences::GetInt(const std::string& key) const {
  sqlite3_stmt* stmt = impl_->select.Get();
  ResetGuard guard(stmt);
  if (!impl_->Find(stmt, key) || IsFloatKind(stmt, 0)) return 0;
  return sqlite3_column_int(stmt, 1);
}

float Preferences::GetFloat(const std::string& key) const {
  sqlite3_stmt* stmt = impl_->select.Get();
  ResetGuard guard(stmt);
  if (!impl_->Find(stmt, key) || !IsFloatKind(stmt, 0)) return 0.0f;
  return static_cast<float>(sqlite3_column_double(stmt, 1));
}

void Preferences::SetInt(const std::string& key, int value) { impl_->Write(key, "int", false, value, 0.0f); }

void Preferences::SetFloat(const std::string& key, float value) {
  // SQLite stores NaN as NULL, which would read back as a different value; refuse it instead.
  if (std::isnan(value)) Fail(impl_->path, "cannot write " + TextCodec::Quote(key) + ": NaN is not a storable value");
  impl_->Write(key, "float", true, 0, value);
}

void Preferences::Batch(const std::function<void()>& writes) {
  sqlite3* db = impl_->db;
  const std::string& path = impl_->path;
  if (impl_->readOnly) Fail(path, "cannot write a batch: opened for reading only");
  if (impl_->batchDepth > 0) {
    // A nested batch is a savepoint of the outer transaction.
    const std::string name = "batch" + std::to_string(impl_->batchDepth);
    Execute(db, ("SAVEPOINT " + name).c_str(), path);
    ++impl_->batchDepth;
    try {
      writes();
    } catch (...) {
      --impl_->batchDepth;
      if (sqlite3_get_autocommit(db) == 0) {
        sqlite3_exec(db, ("ROLLBACK TO " + name + "; RELEASE " + name).c_str(), nullptr, nullptr, nullptr);
      }
      throw;
    }
    --impl_->batchDepth;
    if (sqlite3_get_autocommit(db) != 0) Fail(path, "a batch of writes was rolled back before it ended");
    Execute(db, ("RELEASE " + name).c_str(), path);
    return;
  }

  // IMMEDIATE takes the write lock at once, so the commit cannot be refused for a busy database.
  Execute(db, "BEGIN IMMEDIATE", path);
  impl_->batchDepth = 1;
  try {
    writes();
  } catch (...) {
    impl_->batchDepth = 0;
    if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  impl_->batchDepth = 0;
  if (sqlite3_get_autocommit(db) != 0) Fail(path, "a batch of writes was rolled back before it ended");
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::string message = sqlite3_errmsg(db);
    if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    Fail(path, "cannot commit a batch of writes: " + message);
  }
}

std::vector<Preferences::Entry> Preferences::List() const {
  if (impl_->noTable) return {};
  sqlite3_stmt* stmt = impl_->list.Get();
  ResetGuard guard(stmt);
  std::vector<Entry> entries;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    Entry entry{ColumnString(stmt, 0), IsFloatKind(stmt, 1), 0, 0.0f};
    if (entry.isFloat) {
      entry.floatValue = static_cast<float>(sqlite3_column_double(stmt, 2));
    } else {
      entry.intValue = sqlite3_column_int(stmt, 2);
    }
    entries.push_back(std::move(entry));
  }
  if (rc != SQLITE_DONE) Fail(impl_->path, "cannot list: " + Explain(impl_->db, impl_->path));
  return entries;
}

bool Preferences::Has(const std::string& key) const {
  sqlite3_stmt* stmt = impl_->has.Get();
  ResetGuard guard(stmt);
  return impl_->Find(stmt, key);
}

const std::string& Preferences::Path() const { return impl_->path; }

}  // namespace engine
