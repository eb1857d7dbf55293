/*
 * Keeps the bundled and user data folders in one function-local static and reports the version the
 * build defines. The bundled folder defaults to "assets" beside the executable. The user folder is
 * looked up at its first read, unless it was set before, and then kept. That lookup tries
 * XDG_DATA_HOME, then HOME, then the user database, and throws when none serves.
 */
#include "engine/core/Application.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#ifndef RUNNER_VERSION
#define RUNNER_VERSION "0.0.0"
#endif

namespace engine {

namespace {
struct Paths {
  std::string bundledAssets;
  std::optional<std::string> persistentData;  // found at first use
};

// Built on first call, so the executable's folder is looked up once, even if the bundled path is
// then replaced.
Paths& State() {
  static Paths paths{Application::ExecutableFolder() + "/assets", std::nullopt};
  return paths;
}

// An environment folder counts only when absolute, as the base-directory convention says.
const char* AbsoluteFromEnvironment(const char* name) {
  // Unset, empty and relative values all give null.
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? value : nullptr;
}

// The home folder the user database gives this user, when it names one that exists.
std::optional<std::string> HomeFromUserDatabase() {
  // sysconf gives -1 when the system states no limit; 16384 bytes then serve.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A return of 0 with found still null means the user has no entry. The entry's strings lie in
  // buffer, so the folder is copied into a std::string before buffer goes.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::nullopt;
  if (!found->pw_dir || found->pw_dir[0] != '/') return std::nullopt;
  std::error_code error;
  if (!std::filesystem::is_directory(found->pw_dir, error)) return std::nullopt;
  return std::string(found->pw_dir);
}

}  // namespace

std::string Application::FindPersistentDataPath() {
  // Taken without checking that the folder exists, unlike HOME below.
  if (const char* xdg = AbsoluteFromEnvironment("XDG_DATA_HOME")) return std::string(xdg) + "/runner";
  // A set HOME is the user's word: one that is relative or names no folder is refused rather
  // than passed over for another folder or made (progress would go where nobody looks).
  if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    if (home[0] != '/') {
      throw std::runtime_error(
          "no user data folder: HOME is '" + std::string(home) +
          "', not an absolute path; set HOME (or XDG_DATA_HOME) to a folder of your own");
    }
    std::error_code error;
    if (!std::filesystem::is_directory(home, error)) {
      throw std::runtime_error(
          "no user data folder: HOME is '" + std::string(home) +
          "', which is not an existing folder; set HOME (or XDG_DATA_HOME) to a folder of your own");
    }
    return std::string(home) + "/.local/share/runner";
  }
  // Reached only with HOME unset or empty, as the branch above returns or throws.
  if (std::optional<std::string> home = HomeFromUserDatabase()) return *home + "/.local/share/runner";
  // An absolute value has already returned at the top, so a non-empty one here is relative, and
  // the message says why it was passed over.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const std::string xdgSaid = xdg && xdg[0] != '\0' ? "XDG_DATA_HOME is '" + std::string(xdg) +
                                                          "', not an absolute path, so it is ignored"
                                                    : "XDG_DATA_HOME is unset";
  throw std::runtime_error("no user data folder: " + xdgSaid +
                           ", HOME is unset and the user database gives user " + std::to_string(getuid()) +
                           " no home folder; set HOME (or XDG_DATA_HOME) to a folder of your own");
}

const std::string& Application::Version() {
  static const std::string version = RUNNER_VERSION;
  return version;
}

const std::string& Application::BundledAssetsPath() { return State().bundledAssets; }
void Application::SetBundledAssetsPath(std::string path) { State().bundledAssets = std::move(path); }
const std::string& Application::PersistentDataPath() {
  Paths& paths = State();
  // If the lookup throws, the optional stays empty and the next call tries again.
  if (!paths.persistentData) paths.persistentData = FindPersistentDataPath();
  return *paths.persistentData;
}
// Called before the first read, this skips the lookup and so its exceptions too.
void Application::SetPersistentDataPath(std::string path) { State().persistentData = std::move(path); }

std::string Application::ExecutableFolder() {
  std::error_code ec;
  // On Linux this link names the running binary. If it can't be read, "." makes the default assets
  // folder relative to the working directory.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().string();
}

}  // namespace engine
