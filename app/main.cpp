// runner: the game. Windowed when a display is there, headless on request or without one.

#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/HeadlessDriver.h"
#include "app/Levels.h"
#include "app/Options.h"
#include "app/PrefsCommand.h"
#include "app/Script.h"
#include "app/Windowed.h"
#include "engine/analytics/Analytics.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/io/Preferences.h"
#include "engine/io/TextCodec.h"
#include "scene/Scenes.h"

namespace {
std::string PrefsPath(const Options& o) {
  return o.prefsPath.empty() ? engine::Preferences::DefaultPath(engine::Application::PersistentDataPath())
                             : o.prefsPath;
}

// The event log goes beside the preferences: in the user data folder, or beside --prefs PATH
// (so a run with its own store needs no user data folder at all).
std::string LogFolder(const Options& o) {
  if (o.prefsPath.empty()) return engine::Application::PersistentDataPath();
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(o.prefsPath, error);
  return (error ? std::filesystem::path(o.prefsPath) : absolute).parent_path().string();
}

std::shared_ptr<engine::Preferences> OpenPrefs(const Options& options) {
  try {
    return engine::Preferences::Open(PrefsPath(options));
  } catch (const engine::PreferencesError& e) {
    std::cerr << "runner: " << e.what() << "\n";
    return nullptr;
  }
}

// Game time a script covers: its waits and frames, and the frames its touches run.
double ScriptSeconds(const std::vector<ScriptCommand>& script) {
  double frames = 0;
  double seconds = 0;
  for (const ScriptCommand& cmd : script) {
    using K = ScriptCommand::Kind;
    if (cmd.kind == K::Wait) seconds += cmd.number;
    if (cmd.kind == K::Frames) frames += cmd.number;
    if (cmd.kind == K::Press) frames += 2;
    if (cmd.kind == K::Down || cmd.kind == K::Move || cmd.kind == K::Up) frames += 1;
  }
  return seconds + frames * HeadlessDriver::kFrameTime;
}

// An output file's folder must exist and what the path names must be replaceable by a file:
// nothing makes the folder, and a run must not end in a failed write.
std::optional<std::string> CheckOutputFolder(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code error;
  if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
    return "the folder " + engine::TextCodec::Quote(folder.string()) + " of " +
           engine::TextCodec::Quote(path) + " does not exist";
  }
  try {
    engine::Files::CheckAtomicWrite(path, engine::Files::MissingFolder::Refuse);
  } catch (const engine::FileError& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

// Refuses, before anything runs, outputs whose folder is missing (exit 1, as a failed write)
// and runs longer than the game time allowed (a usage error, exit 2).
std::optional<std::pair<int, std::string>> CheckRun(const Options& options,
                                                    const std::vector<ScriptCommand>& script) {
  for (const std::string* path : {&options.dumpPath, &options.screenshotPath}) {
    if (path->empty()) continue;
    if (auto error = CheckOutputFolder(*path)) return std::pair{1, *error};
  }
  for (const ScriptCommand& cmd : script) {
    if (cmd.kind != ScriptCommand::Kind::Dump) continue;
    if (auto error = CheckOutputFolder(cmd.text)) {
      return std::pair{1, options.scriptPath + ":" + std::to_string(cmd.line) + ": " + *error};
    }
  }
  if (ScriptSeconds(script) + options.seconds.value_or(0.0) > kMaxGameSeconds) {
    return std::pair{2, "the run would cover more than " +
                            std::to_string(static_cast<long>(kMaxGameSeconds)) +
                            " s of game time (--seconds and the script's waits and frames together)"};
  }
  return std::nullopt;
}

int RunHeadless(engine::Engine& engine, const Options& options, const std::vector<ScriptCommand>& script) {
  if (auto* input = engine.GetSystem<engine::Input>(); input && options.sizeGiven) {
    input->SetScreenSize(options.width, options.height);
  }
  engine.LoadSceneNow(scene::kSampleScene);
  if (options.bot || options.levels > 0) return RunLevelsHeadless(engine, options, std::cout, std::cerr);
  HeadlessDriver driver(engine, std::cout, std::cerr);
  double seconds = options.seconds.value_or(script.empty() ? 10.0 : 0.0);
  return driver.Run(script, seconds, options.dumpPath);
}

// Picture modes first; then a window unless told otherwise, headless when none can be opened.
int RunGame(const Options& options, const std::vector<ScriptCommand>& script) {
  auto prefs = OpenPrefs(options);
  if (!prefs) return 1;
  auto engine = scene::CreateGameEngine(prefs);
  engine->GetSystem<engine::Analytics>()->AttachDefaultLog(
      LogFolder(options),
      [](const std::string& warning) { std::cerr << "runner: warning: " << warning << "\n"; });
  if (!options.screenshotPath.empty()) return RunScreenshot(*engine, options, script);
  if (options.measureFrames > 0) return RunMeasure(*engine, options);
  // A script replays inputs at the fixed frame time, so it always plays headless.
  if (!options.headless && !script.empty()) std::cerr << "runner: a script plays headless\n";
  if (!options.headless && script.empty()) {
    std::string why;
    if (std::optional<int> code = RunWindowed(*engine, options, why)) return *code;
    std::cerr << "runner: " << why << "; running headless\n";
  }
  return RunHeadless(*engine, options, script);
}
}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (auto error = ParseOptions(args, options)) {
    std::cerr << "runner: " << *error << "\n" << UsageText();
    return 2;
  }
  if (options.help) {
    std::cout << UsageText();
    return 0;
  }
  try {
    if (options.prefsCommand)
      return RunPrefsCommand(options.prefsArgs, PrefsPath(options), std::cout, std::cerr);
    std::vector<ScriptCommand> script;
    if (!options.scriptPath.empty()) {
      ScriptParseResult parsed = LoadScript(options.scriptPath);
      if (parsed.error) {
        std::cerr << "runner: " << *parsed.error << "\n";
        return 2;
      }
      script = std::move(parsed.commands);
    }
    if (auto refusal = CheckRun(options, script)) {
      std::cerr << "runner: " << refusal->second << "\n";
      return refusal->first;
    }
    // Without --seed each launch draws its own seed; it is shown so the run can be replayed.
    if (!options.seed) options.seed = engine::Random::EntropySeed();
    engine::Random::InitState(*options.seed);
    return RunGame(options, script);
  } catch (const std::exception& e) {
    std::cerr << "runner: " << e.what() << "\n";
    return 1;
  }
}
