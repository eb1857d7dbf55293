/*
 * Turns SQLite and file system failures into messages that say what to do next. Explain reads the
 * connection's last error and refines it by probing the path: free space, a leftover journal, then
 * permissions through WriteObstacle. LinkTrouble works from the path alone and needs no
 * connection. Both return text, and Fail is what throws it as a PreferencesError.
 */
#include "engine/io/StoreErrors.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "engine/io/Preferences.h"
#include "engine/io/TextCodec.h"

namespace engine::prefsdb {

namespace {

namespace fs = std::filesystem;

// A bare file name has an empty parent, so the path is made absolute first; if that fails, the
// parent of the path as given is used.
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
  // When the file system cannot be queried, fullness is not claimed. With 4096-byte units, 15
  // available give 61440 bytes and count as full, while 16 give exactly 65536 and do not.
  if (::statvfs(FolderOf(path).c_str(), &info) != 0) return false;
  return static_cast<unsigned long long>(info.f_bavail) * info.f_frsize < kRoomToOpen;
}

}  // namespace

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw PreferencesError("preferences database '" + path + "': " + what);
}

std::string Damaged(const std::string& finding) {
  return "the file is damaged (" + finding +
         "); it was left as it is: move it aside or delete it to start again with fresh progress";
}

std::optional<std::string> LinkTrouble(const std::string& path) {
  struct stat own {};
  struct stat target {};
  // lstat looks at the link itself and stat follows it. A path with nothing there, a plain file
  // and a link that resolves all return nothing.
  if (::lstat(path.c_str(), &own) != 0 || !S_ISLNK(own.st_mode)) return std::nullopt;
  if (::stat(path.c_str(), &target) == 0) return std::nullopt;
  // errno still belongs to the failed stat here, so it is tested before any other call can change
  // it.
  if (errno == ELOOP) return "it is a symbolic link in a loop of links; replace it with the database file";
  std::error_code error;
  const std::string to = fs::read_symlink(path, error).string();
  return "it is a symbolic link to " + TextCodec::Quote(to) +
         ", which does not exist; remove the link or put the database there";
}

std::string WriteObstacle(const std::string& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(fs::path(path), error);
  if (error) return {};
  struct statvfs info {};
  if (::statvfs(absolute.parent_path().c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0) {
    return "the file system holding it is mounted read-only";
  }
  // A file that does not exist yet is no obstacle in itself; the folder check below decides.
  if (fs::exists(absolute, error) && ::access(absolute.c_str(), W_OK) != 0) return "the file is read-only";
  fs::path folder = absolute.parent_path();
  if (::access(folder.c_str(), W_OK) != 0) {
    return "the folder '" + folder.string() + "' is not writable, and the database keeps its log files there";
  }
  return {};
}

std::string Explain(sqlite3* db, const std::string& path) {
  std::string message = db ? sqlite3_errmsg(db) : "out of memory";
  // The mask keeps the primary code: SQLITE_READONLY_ROLLBACK, 776, becomes 8, SQLITE_READONLY.
  // Without a connection the code is SQLITE_NOMEM, which matches no branch below, so the null
  // handle is never queried again.
  int code = db ? sqlite3_errcode(db) & 0xFF : SQLITE_NOMEM;
  if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) return Damaged(message);
  if (code == SQLITE_FULL || ((code == SQLITE_IOERR || code == SQLITE_CANTOPEN) && DiskFull(path))) {
    return "the disk is full: no room is left in the folder '" + FolderOf(path).string() +
           "'; free some space and start again (" + message + ")";
  }
  if (code == SQLITE_BUSY) {
    return "another program is using it and has kept it locked for more than " +
           std::to_string(kBusyTimeoutMs / 1000) + " s; close that program and try again (" + message + ")";
  }
  std::error_code error;
  // Tested before the general read-only case, which would look for a permission problem instead of
  // naming the pending rollback.
  if (code == SQLITE_READONLY &&
      (sqlite3_extended_errcode(db) == SQLITE_READONLY_ROLLBACK || fs::exists(path + "-journal", error))) {
    return "a write was cut short and must be rolled back first, which any open for writing does (a game "
           "start, 'prefs set'); reading alone changes nothing (" +
           message + ")";
  }
  if (code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM) {
    std::string obstacle = WriteObstacle(path);
    if (!obstacle.empty()) return "cannot be written: " + obstacle + " (" + message + ")";
  }
  return message;
}

}  // namespace engine::prefsdb
