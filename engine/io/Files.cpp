#include "engine/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#include "engine/io/TextCodec.h"
#include "engine/io/WebRequest.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int error) { return std::strerror(error); }

// Closes a descriptor when the scope ends unless released.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  // Closes now and reports the result, so a failed close of a written file is seen.
  int Close() { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

// Follows symbolic links from `path` to the path of the file they finally name (which may not
// exist yet). Relative link texts are taken from the link's own folder.
fs::path ResolveLinks(const std::string& path) {
  fs::path current(path);
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info;
    if (::lstat(current.c_str(), &info) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return current;  // the checks below name the cause
      throw FileError(path, "cannot inspect '" + current.string() + "': " + ErrnoText(errno));
    }
    if (!S_ISLNK(info.st_mode)) return current;
    std::error_code error;
    fs::path link = fs::read_symlink(current, error);
    if (error) throw FileError(path, "cannot read the link '" + current.string() + "': " + error.message());
    current = link.is_absolute() ? link : current.parent_path() / link;
  }
  throw FileError(path, "too many levels of symbolic links");
}

std::string TemporaryName(const fs::path& target) {
  static std::atomic<uint64_t> counter{0};
  static const uint64_t salt = (static_cast<uint64_t>(std::random_device{}()) << 32) | std::random_device{}();
  return "." + target.filename().string() + ".tmp" + std::to_string(salt ^ counter.fetch_add(1));
}

void WriteAll(int fd, std::string_view bytes, const std::string& path, const fs::path& temporary) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw FileError(path, "cannot write '" + temporary.string() + "': " + ErrnoText(errno));
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

void SyncFolder(const fs::path& folder, const std::string& path) {
  Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() < 0)
    throw FileError(path, "cannot open the folder '" + folder.string() + "': " + ErrnoText(errno));
  // Some file systems cannot sync a folder (EINVAL); their renames are as durable as they get.
  if (::fsync(fd.Get()) != 0 && errno != EINVAL) {
    throw FileError(path, "the file was replaced but its folder could not be synced: " + ErrnoText(errno));
  }
}

}  // namespace

bool Files::IsUrl(std::string_view path) { return path.find("://") != std::string_view::npos; }

std::string Files::ReadBytes(const std::string& path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) {
    if (errno == ENOENT) throw FileError(path, "no such file");
    throw FileError(path, "cannot be opened for reading: " + ErrnoText(errno));
  }
  struct stat info;
  if (::fstat(fd.Get(), &info) != 0) throw FileError(path, "cannot inspect: " + ErrnoText(errno));
  if (S_ISDIR(info.st_mode)) throw FileError(path, "is a directory, not a file");
  std::string bytes;
  if (S_ISREG(info.st_mode)) bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw FileError(path, "read failed: " + ErrnoText(errno));
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return bytes;
}

std::string Files::ReadUrl(const std::string& url) {
  WebRequest request(url);
  request.Send();
  while (!request.Wait()) {
  }
  if (request.HasError()) throw FileError(url, request.Error());
  const std::vector<uint8_t>& bytes = request.Bytes();
  return std::string(bytes.begin(), bytes.end());
}

std::string Files::ReadText(const std::string& pathOrUrl) {
  return TextCodec::Decode(IsUrl(pathOrUrl) ? ReadUrl(pathOrUrl) : ReadBytes(pathOrUrl));
}

namespace {

// The checks of an atomic write before anything is written: where the bytes go (links followed),
// with the folder made when asked. Throws FileError.
fs::path PlaceToWrite(const std::string& path, Files::MissingFolder missingFolder, bool makeFolder) {
  if (path.empty()) throw FileError(path, "empty path");
  constexpr const char* kNotRegular =
      "not a regular file (a terminal, pipe or device); the bytes are written as a file of their own";
  // A terminal or pipe behind /dev/stdout resolves to a name in /proc that is no file at all.
  struct stat named;
  if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode)) {
    throw FileError(path, kNotRegular);
  }
  fs::path target = ResolveLinks(path);
  if (!target.has_filename()) throw FileError(path, "names a folder, not a file");
  fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();

  std::error_code error;
  fs::file_status folderStatus = fs::status(folder, error);
  if (!fs::exists(folderStatus)) {
    if (missingFolder == Files::MissingFolder::Refuse) {
      throw FileError(path, "the folder '" + folder.string() + "' does not exist");
    }
    if (!makeFolder) return target;
    fs::create_directories(folder, error);
    if (error)
      throw FileError(path, "cannot create the folder '" + folder.string() + "': " + error.message());
  } else if (!fs::is_directory(folderStatus)) {
    throw FileError(path, "'" + folder.string() + "' is not a folder");
  }

  struct stat old;
  bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing && S_ISDIR(old.st_mode)) throw FileError(path, "is a directory, not a file");
  if (replacing && !S_ISREG(old.st_mode)) throw FileError(path, kNotRegular);
  return target;
}

}  // namespace

void Files::CheckAtomicWrite(const std::string& path, MissingFolder missingFolder) {
  const fs::path target = PlaceToWrite(path, missingFolder, false);
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::error_code error;
  if (!fs::exists(folder, error)) return;  // made by the write
  // The one sure test that the folder takes the temporary file: making one (and removing it).
  const fs::path probe = folder / TemporaryName(target);
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw FileError(path, "cannot create a file in '" + folder.string() + "': " + ErrnoText(errno));
  ::close(fd);
  ::unlink(probe.c_str());
}

void Files::WriteAtomically(const std::string& path, std::string_view bytes, MissingFolder missingFolder) {
  const fs::path target = PlaceToWrite(path, missingFolder, true);
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  struct stat old;
  const bool replacing = ::stat(target.c_str(), &old) == 0;

  fs::path temporary = folder / TemporaryName(target);
  Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.Get() < 0) {
    throw FileError(path, "cannot create a file in '" + folder.string() + "': " + ErrnoText(errno));
  }
  try {
    if (replacing) {
      // Owner first: changing it may clear set-id bits, which the mode then restores.
      if (::fchown(fd.Get(), old.st_uid, old.st_gid) != 0) {
        // Not permitted to give the file away: it stays ours, as any rewrite by us would.
      }
      if (::fchmod(fd.Get(), old.st_mode & 07777) != 0) {
        throw FileError(path, "cannot keep the file's permissions: " + ErrnoText(errno));
      }
    }
    WriteAll(fd.Get(), bytes, path, temporary);
    if (::fsync(fd.Get()) != 0)
      throw FileError(path, "cannot sync '" + temporary.string() + "': " + ErrnoText(errno));
    if (fd.Close() != 0)
      throw FileError(path, "cannot write '" + temporary.string() + "': " + ErrnoText(errno));
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
      throw FileError(path, "cannot replace the file: " + ErrnoText(errno));
    }
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  SyncFolder(folder, path);
}

}  // namespace engine
