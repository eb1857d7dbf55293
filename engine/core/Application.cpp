#include "engine/core/Application.h"

#include <cstdlib>
#include <filesystem>

#ifndef RUNNER_VERSION
#define RUNNER_VERSION "0.0.0"
#endif

namespace engine {

namespace {
struct Paths {
  std::string bundledAssets;
  std::string persistentData;
};

Paths& State() {
  static Paths paths{Application::ExecutableFolder() + "/assets", [] {
                       const char* xdg = std::getenv("XDG_DATA_HOME");
                       const char* home = std::getenv("HOME");
                       std::string base = xdg && *xdg ? xdg
                                          : home && *home ? std::string(home) + "/.local/share"
                                                          : std::string("/tmp");
                       return base + "/runner";
                     }()};
  return paths;
}
}  // namespace

const std::string& Application::Version() {
  static const std::string version = RUNNER_VERSION;
  return version;
}

const std::string& Application::BundledAssetsPath() { return State().bundledAssets; }
void Application::SetBundledAssetsPath(std::string path) { State().bundledAssets = std::move(path); }
const std::string& Application::PersistentDataPath() { return State().persistentData; }
void Application::SetPersistentDataPath(std::string path) { State().persistentData = std::move(path); }

std::string Application::ExecutableFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().string();
}

}  // namespace engine
