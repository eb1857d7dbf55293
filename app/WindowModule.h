#pragma once
// The window, renderer and sound backends live in a module of their own that the runner loads
// only when it opens a window or renders offscreen, so a headless run never loads the window,
// GL and mixer libraries. The module hands the runner the picture modes of app/Windowed.h.

#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Script.h"

namespace engine {
class Engine;
}

struct WindowModuleEntry {
  std::optional<int> (*runWindowed)(engine::Engine& engine, const Options& options, std::string& why);
  int (*runScreenshot)(engine::Engine& engine, const Options& options,
                       const std::vector<ScriptCommand>& script);
  int (*runMeasure)(engine::Engine& engine, const Options& options);
};

// The symbol the module exports; the runner looks it up once the module is loaded.
#define RUNNER_WINDOW_MODULE_ENTRY "RunnerWindowModuleEntry"
extern "C" const WindowModuleEntry* RunnerWindowModuleEntry();
