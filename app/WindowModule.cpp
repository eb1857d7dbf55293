// Both sides of the window module. Built into the module (RUNNER_WINDOW_MODULE_SIDE): the entry
// table over app/Windowed.cpp. Built into the runner (RUNNER_WINDOW_MODULE names the module's
// file): the picture modes of app/Windowed.h, loading the module from beside the runner on the
// first call. A build with neither (the browser's, or one without the window backends) uses
// app/Windowed.cpp directly.

#include "app/WindowModule.h"

#if defined(RUNNER_WINDOW_MODULE_SIDE)

#include "app/Windowed.h"

extern "C" __attribute__((visibility("default"))) const WindowModuleEntry* RunnerWindowModuleEntry() {
  static const WindowModuleEntry entry{&RunWindowed, &RunScreenshot, &RunMeasure};
  return &entry;
}

#elif defined(RUNNER_WINDOW_MODULE)

#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/Windowed.h"

namespace {

struct LoadedModule {
  const WindowModuleEntry* entry = nullptr;
  std::string error;
};

// Loads the module once; it stays loaded until the process ends.
const LoadedModule& Module() {
  static const LoadedModule loaded = [] {
    LoadedModule m;
    std::error_code failure;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) {
      m.error = "the runner cannot find its own folder: " + failure.message();
      return m;
    }
    const std::string path = (self.parent_path() / RUNNER_WINDOW_MODULE).string();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      m.error = "the window module cannot be loaded: " + std::string(why ? why : path);
      return m;
    }
    using EntryFunction = const WindowModuleEntry* (*)();
    auto function = reinterpret_cast<EntryFunction>(dlsym(handle, RUNNER_WINDOW_MODULE_ENTRY));
    m.entry = function ? function() : nullptr;
    if (!m.entry) m.error = "the window module " + path + " has no entry";
    return m;
  }();
  return loaded;
}

}  // namespace

bool HasWindowBackend() { return Module().entry != nullptr; }

std::optional<int> RunWindowed(engine::Engine& engine, const Options& options, std::string& why) {
  if (!Module().entry) {
    why = Module().error;
    return std::nullopt;
  }
  return Module().entry->runWindowed(engine, options, why);
}

int RunScreenshot(engine::Engine& engine, const Options& options, const std::vector<ScriptCommand>& script) {
  if (!Module().entry) {
    std::cerr << "runner: no screenshot: " << Module().error << "\n";
    return 1;
  }
  return Module().entry->runScreenshot(engine, options, script);
}

int RunMeasure(engine::Engine& engine, const Options& options) {
  if (!Module().entry) {
    std::cerr << "runner: cannot measure: " << Module().error << "\n";
    return 1;
  }
  return Module().entry->runMeasure(engine, options);
}

#endif
