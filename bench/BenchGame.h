#pragma once
// The game's engine on preferences of its own, in a temporary folder removed afterwards, with the
// shared generator seeded to 1: what the benchmarks that play the game start from.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/io/Preferences.h"
#include "scene/Scenes.h"

class BenchGame {
 public:
  // `name` tells the folders of different benchmarks apart.
  explicit BenchGame(const std::string& name)
      : folder_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()))) {
    std::filesystem::remove_all(folder_);
    prefs_ = engine::Preferences::Open((folder_ / "prefs.db").string());
    engine_ = scene::CreateGameEngine(prefs_);
    engine::Random::InitState(1);
  }
  ~BenchGame() {
    engine_.reset();
    prefs_.reset();
    std::filesystem::remove_all(folder_);
  }
  BenchGame(const BenchGame&) = delete;
  BenchGame& operator=(const BenchGame&) = delete;

  engine::Engine& Engine() { return *engine_; }
  const engine::Engine& Engine() const { return *engine_; }
  // A path in the folder.
  std::string File(const std::string& name) const { return (folder_ / name).string(); }

 private:
  std::filesystem::path folder_;
  std::shared_ptr<engine::Preferences> prefs_;
  std::unique_ptr<engine::Engine> engine_;
};
