#include "engine/io/Preferences.h"

#include <sqlite3.h>
#include <sys/stat.h>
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

#include "engine/io/PreferencesSchema.h"
#include "engine/io/SqliteStatement.h"
#include "engine/io/StoreErrors.h"
#include "engine/io/StoreMaker.h"
#include "engine/io/TextCodec.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using prefsdb::Explain;
using prefsdb::Fail;
using prefsdb::kBusyTimeoutMs;
using prefsdb::LinkTrouble;
using prefsdb::PreferencesSchema;
using prefsdb::SqliteStatement;
using prefsdb::StoreMaker;
using prefsdb::WriteObstacle;

// Keys are non-empty valid UTF-8, so every key can be listed and dumped as text.
void CheckKey(const std::string& path, const std::string& key) {
  if (key.empty()) Fail(path, "cannot write an empty key");
  if (!TextCodec::IsValidUtf8(key))
    Fail(path, "cannot write the key " + TextCodec::Quote(key) + ": not valid UTF-8");
}

void BindKey(sqlite3_stmt* stmt, const std::string& key) {
  sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

bool IsFloatKind(sqlite3_stmt* stmt, int column) {
  return SqliteStatement::ColumnString(stmt, column) == "float";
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
    if (std::sscanf(line, "%*s %*s %*s %*s %*s %63s", file) == 1 && std::strcmp(file, wanted) == 0)
      used = true;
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
  SqliteStatement select;
  SqliteStatement upsert;
  SqliteStatement list;
  SqliteStatement has;
  // Nesting depth of Batch calls; 0 when each write commits on its own.
  int batchDepth = 0;
  bool readOnly = false;
  // Layout::Empty when opened read-only on a file without our table: every read finds nothing.
  bool noTable = false;
  // A read-only store whose log lost its index is read from a private copy (see OpenReadOnly).
  std::unique_ptr<PrivateCopy> copy;

  ~Impl() {
    // Statements must be finalised before the connection closes.
    select = SqliteStatement();
    upsert = SqliteStatement();
    list = SqliteStatement();
    has = SqliteStatement();
    sqlite3_close(db);
  }

  void Write(const std::string& key, const char* kind, bool isFloat, int intValue, float floatValue) {
    if (readOnly) Fail(path, "cannot write " + TextCodec::Quote(key) + ": opened for reading only");
    CheckKey(path, key);
    // SQLite ends a transaction by itself on some errors (a full disk); a write made after that
    // would commit alone, so a batch whose transaction is gone refuses further writes.
    if (batchDepth > 0 && sqlite3_get_autocommit(db) != 0) {
      Fail(path,
           "cannot write " + TextCodec::Quote(key) + ": the batch it belongs to was already rolled back");
    }
    sqlite3_stmt* stmt = upsert.Get();
    SqliteStatement::ResetGuard guard(stmt);
    BindKey(stmt, key);
    sqlite3_bind_text(stmt, 2, kind, -1, SQLITE_STATIC);
    if (isFloat) {
      sqlite3_bind_double(stmt, 3, static_cast<double>(floatValue));
    } else {
      sqlite3_bind_int(stmt, 3, intValue);
    }
    if (sqlite3_step(stmt) != SQLITE_DONE)
      Fail(path, "cannot write " + TextCodec::Quote(key) + ": " + Explain(db, path));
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
    select = SqliteStatement(db, PreferencesSchema::kSelectSql, path, SQLITE_PREPARE_PERSISTENT);
    if (!readOnly)
      upsert = SqliteStatement(db, PreferencesSchema::kUpsertSql, path, SQLITE_PREPARE_PERSISTENT);
    list = SqliteStatement(db, PreferencesSchema::kListSql, path, SQLITE_PREPARE_PERSISTENT);
    has = SqliteStatement(db, PreferencesSchema::kHasSql, path, SQLITE_PREPARE_PERSISTENT);
  }
};

Preferences::Preferences(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Preferences::~Preferences() = default;

std::unique_ptr<Preferences> Preferences::Open(const std::string& path) {
  std::string location = StoreMaker::PrepareLocation(path);
  StoreMaker::SweepLeftovers(location);
  std::error_code error;
  if (!fs::exists(location, error)) StoreMaker::MakeStore(location, path);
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
    PreferencesSchema::CheckLayout(impl->db, path, false);
    PreferencesSchema::SetDurability(impl->db, path);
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
    if (!::mkdtemp(templ.data()))
      Fail(path, std::string("cannot make a private copy to read: ") + std::strerror(errno));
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
  PreferencesSchema::Layout layout = PreferencesSchema::InspectLayout(impl->db, path);
  PreferencesSchema::CheckLayout(impl->db, path, true);
  impl->noTable = layout == PreferencesSchema::Layout::Empty;
  impl->Prepare();
  return std::unique_ptr<Preferences>(new Preferences(std::move(impl)));
}

std::string Preferences::DefaultPath(const std::string& userDataFolder) {
  return userDataFolder + "/prefs.db";
}

int Preferences::GetInt(const std::string& key) const {
  sqlite3_stmt* stmt = impl_->select.Get();
  SqliteStatement::ResetGuard guard(stmt);
  if (!impl_->Find(stmt, key) || IsFloatKind(stmt, 0)) return 0;
  return sqlite3_column_int(stmt, 1);
}

float Preferences::GetFloat(const std::string& key) const {
  sqlite3_stmt* stmt = impl_->select.Get();
  SqliteStatement::ResetGuard guard(stmt);
  if (!impl_->Find(stmt, key) || !IsFloatKind(stmt, 0)) return 0.0f;
  return static_cast<float>(sqlite3_column_double(stmt, 1));
}

void Preferences::SetInt(const std::string& key, int value) { impl_->Write(key, "int", false, value, 0.0f); }

void Preferences::SetFloat(const std::string& key, float value) {
  // SQLite stores NaN as NULL, which would read back as a different value; refuse it instead.
  if (std::isnan(value))
    Fail(impl_->path, "cannot write " + TextCodec::Quote(key) + ": NaN is not a storable value");
  impl_->Write(key, "float", true, 0, value);
}

void Preferences::Batch(const std::function<void()>& writes) {
  sqlite3* db = impl_->db;
  const std::string& path = impl_->path;
  if (impl_->readOnly) Fail(path, "cannot write a batch: opened for reading only");
  if (impl_->batchDepth > 0) {
    // A nested batch is a savepoint of the outer transaction.
    const std::string name = "batch" + std::to_string(impl_->batchDepth);
    SqliteStatement::Execute(db, ("SAVEPOINT " + name).c_str(), path);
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
    SqliteStatement::Execute(db, ("RELEASE " + name).c_str(), path);
    return;
  }

  // IMMEDIATE takes the write lock at once, so the commit cannot be refused for a busy database.
  SqliteStatement::Execute(db, "BEGIN IMMEDIATE", path);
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
  SqliteStatement::ResetGuard guard(stmt);
  std::vector<Entry> entries;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    Entry entry{SqliteStatement::ColumnString(stmt, 0), IsFloatKind(stmt, 1), 0, 0.0f};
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
  SqliteStatement::ResetGuard guard(stmt);
  return impl_->Find(stmt, key);
}

const std::string& Preferences::Path() const { return impl_->path; }

}  // namespace engine