// Stands in for the C library's fsync, fdatasync and rename in the test program (SQLite's
// calls included), recording each before making the system call itself.

#include "tests/engine/io/SyncLog.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>

namespace {
std::mutex gMutex;
bool gRecording = false;
std::vector<std::string> gCalls;

std::string PathOfDescriptor(int fd) {
  std::error_code ignored;
  return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ignored).string();
}

void Record(const std::string& call) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gRecording) gCalls.push_back(call);
}
}  // namespace

namespace synclog {

void Start() {
  std::lock_guard<std::mutex> lock(gMutex);
  gCalls.clear();
  gRecording = true;
}

std::vector<std::string> Stop() {
  std::lock_guard<std::mutex> lock(gMutex);
  gRecording = false;
  return std::move(gCalls);
}

}  // namespace synclog

extern "C" int fsync(int fd) {
  Record("fsync " + PathOfDescriptor(fd));
  return static_cast<int>(syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd) {
  Record("fdatasync " + PathOfDescriptor(fd));
  return static_cast<int>(syscall(SYS_fdatasync, fd));
}

extern "C" int rename(const char* from, const char* to) noexcept {
  Record("rename " + std::string(from) + " -> " + to);
  return static_cast<int>(syscall(SYS_rename, from, to));
}
