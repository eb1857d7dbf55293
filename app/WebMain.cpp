// runner in the browser: the game on the page's canvas, steered by touch, mouse or keys, with
// sound through Web Audio, haptics as vibration, progress in the browser's storage and the
// analytics log in its IndexedDB; the page hears when a run starts and ends. main()
// sets everything up, hands the frame loop to the browser and returns; the game lives on.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "engine/analytics/Analytics.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/Input.h"
#include "engine/io/Preferences.h"
#include "engine/platform/web/PageHooks.h"
#include "engine/platform/web/WebAudioBackend.h"
#include "engine/platform/web/WebCanvas.h"
#include "engine/platform/web/WebEventLog.h"
#include "engine/platform/web/WebHaptics.h"
#include "engine/platform/web/WebInput.h"
#include "engine/platform/web/WebLoop.h"
#include "engine/render/Renderer.h"
#include "game/flow/PlayerManager.h"
#include "scene/Scenes.h"

// The JavaScript in this file is not C++: the formatter would break it.
// clang-format off

namespace {

// Where the page's shipped data sits in the module's file system, and the name of the store.
constexpr const char* kAssets = "/assets";
constexpr const char* kPreferences = "runner";
// Frames between looks at whether a run is on.
constexpr long kRunCheckFrames = 10;

EM_JS(void, runner_notify_run, (int on), {
  if (Module.onRunnerRun) Module.onRunnerRun(!!on);
});

// Tells the page when a run starts and when the main screen is back (a new level's scene), so
// it can take the full screen and keep the screen awake during a run only.
class RunWatch {
 public:
  explicit RunWatch(engine::Engine& engine) : engine_(engine) {}
  void AfterFrame() {
    if (++frames_ % kRunCheckFrames != 0) return;
    const PlayerManager* manager = engine_.FindObjectOfType<PlayerManager>();
    const bool on = manager && manager->isStart;
    if (on == on_) return;
    on_ = on;
    runner_notify_run(on ? 1 : 0);
  }

 private:
  engine::Engine& engine_;
  long frames_ = 0;
  bool on_ = false;
};

// Everything the running page holds; made once and kept until the page goes.
struct WebGame {
  std::unique_ptr<engine::Engine> engine;
  engine::WebCanvas canvas;
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<engine::WebInput> input;
  engine::WebAudioBackend* audio = nullptr;  // owned by the engine's audio service; null when silent
  std::unique_ptr<engine::WebLoop> loop;
  std::unique_ptr<RunWatch> runWatch;
};

// The start in three steps, each a task of its own, so the page stays responsive between them:
// the engine and the renderer; sound, input and the scene; then the frame loop.
bool StartRenderer(WebGame& game, std::string& error) {
  engine::Application::SetBundledAssetsPath(kAssets);
  std::shared_ptr<engine::Preferences> prefs = engine::Preferences::Open(kPreferences);
  game.engine = scene::CreateGameEngine(prefs);

  if (!game.canvas.Open(error)) return false;
  game.renderer = std::make_unique<engine::Renderer>();
  if (game.canvas.SoftwareGpu()) game.renderer->SetShadowMapSize(512);
  std::string warning;
  if (!game.renderer->Init(error, warning)) {
    error = "the renderer cannot start: " + error;
    return false;
  }
  if (!warning.empty()) std::fprintf(stderr, "runner: %s; text is not drawn\n", warning.c_str());
  return true;
}

bool StartScene(WebGame& game, std::string&) {
  engine::Engine& e = *game.engine;
  std::string audioError;
  std::unique_ptr<engine::WebAudioBackend> audio = engine::WebAudioBackend::Open(audioError);
  game.audio = audio.get();
  if (audio) {
    e.GetSystem<engine::Audio>()->SetBackend(std::move(audio));
  } else {
    std::fprintf(stderr, "runner: %s; playing silent\n", audioError.c_str());
  }
  if (engine::WebHaptics::Available())
    e.GetSystem<engine::Haptics>()->SetBackend(std::make_unique<engine::WebHaptics>());

  e.GetSystem<engine::Analytics>()->Attach(std::make_shared<engine::WebEventLog>());

  game.input = std::make_unique<engine::WebInput>(*e.GetSystem<engine::Input>(), game.canvas);
  e.LoadSceneNow(scene::kSampleScene);
  return true;
}

bool StartLoop(WebGame& game, std::string&) {
  engine::Engine& e = *game.engine;
  game.loop = std::make_unique<engine::WebLoop>(e, game.canvas, *game.renderer, *game.input, game.audio);
  game.runWatch = std::make_unique<RunWatch>(e);
  game.loop->SetAfterFrame([watch = game.runWatch.get()] { watch->AfterFrame(); });
  engine::InstallPageHooks(e, game.canvas, *game.loop);
  game.loop->Start();
  return true;
}

using StartStep = bool (*)(WebGame&, std::string&);
constexpr StartStep kSteps[] = {StartRenderer, StartScene, StartLoop};
constexpr int kStepCount = static_cast<int>(sizeof kSteps / sizeof kSteps[0]);

WebGame& Game() {
  static WebGame* game = new WebGame();
  return *game;
}

// Runs start step `step` (passed as the callback's argument) and schedules the next one; the
// page hears of the first failure or, after the last step, that the game runs.
void RunStep(void* step) {
  const int index = static_cast<int>(reinterpret_cast<intptr_t>(step));
  std::string error;
  try {
    if (!kSteps[index](Game(), error)) {
      engine::NotifyPageError(error.c_str());
      return;
    }
  } catch (const std::exception& e) {
    engine::NotifyPageError(e.what());
    return;
  }
  if (index + 1 < kStepCount) {
    emscripten_async_call(RunStep, reinterpret_cast<void*>(static_cast<intptr_t>(index + 1)), 0);
  } else {
    engine::NotifyPageReady();
  }
}

}  // namespace

int main() {
  RunStep(nullptr);
  return 0;
}
// clang-format on
