#include "engine/io/StoreMaker.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "engine/io/Preferences.h"
#include "engine/io/PreferencesSchema.h"
#include "engine/io/SqliteStatement.h"
#include "engine/io/StoreErrors.h"

namespace engine::prefsdb {

namespace {

namespace fs = std::filesystem;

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

// Start of the names under which processes make a new store for `target` (the pid follows).
std::string MakerPrefix(const fs::path& target) { return "." + target.filename().string() + ".new-"; }

}  // namespace

// Makes sure the file's folder exists and that the path can hold a database file.
std::string StoreMaker::PrepareLocation(const std::string& path) {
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

// Removes what makers killed while making a store for `target` left beside it. The folder is
// read entry by entry and only names with the makers' prefix are looked at, so a store in a
// crowded folder (a temporary folder of thousands of files) opens as fast as one in its own.
void StoreMaker::SweepLeftovers(const fs::path& target) {
  const std::string prefix = MakerPrefix(target);
  const fs::path folder = target.parent_path();
  DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!listing) return;
  std::vector<std::string> dead;
  while (const dirent* entry = ::readdir(listing)) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    std::string pid(entry->d_name + prefix.size());
    pid = pid.substr(0, pid.find('-'));  // a companion file: "-wal", "-shm", "-journal"
    if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    if (::kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH) dead.push_back(pid);
  }
  ::closedir(listing);
  // Removed after the listing is closed: removing while reading may skip or repeat entries.
  for (const std::string& pid : dead) RemoveWithCompanions((folder / (prefix + pid)).string());
}

// Makes a new store at `location` whole or not at all: it is set up under a name of its own
// beside the target and linked into place when complete, so a writer killed on its first launch
// never leaves a half-made database behind.
void StoreMaker::MakeStore(const std::string& location, const std::string& path) {
  fs::path target(location);
  std::string fresh = (target.parent_path() / (MakerPrefix(target) + std::to_string(::getpid()))).string();
  RemoveWithCompanions(fresh);
  {
    Connection maker;
    if (sqlite3_open_v2(fresh.c_str(), &maker.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
      std::string why = Explain(maker.db, path);
      RemoveWithCompanions(fresh);
      Fail(path, "cannot create: " + why);
    }
    try {
      // No syncs while the file is made: nothing can see it before it is linked into place, and
      // it is synced whole just before that, so a crash meanwhile leaves only a leftover. The
      // log mode is kept in the file; the sync level is the connection's (SetDurability's FULL
      // is for the store's writers).
      SqliteStatement::Execute(maker.db, "PRAGMA synchronous = OFF", path);
      PreferencesSchema::SetDurability(maker.db, path);
      SqliteStatement::Execute(maker.db, "PRAGMA synchronous = OFF", path);
      PreferencesSchema::Initialise(maker.db, path);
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

}  // namespace engine::prefsdb
