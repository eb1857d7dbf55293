/*
 * Runs the game with a picture in three ways: live in a window, as one PNG of the state a script
 * leads to, or as a timed series of offscreen frames. Each way opens a Display first and gives up
 * if that fails, then loads the scene at the drawable's size and steps the engine. The live mode
 * also attaches sound and haptics for the length of its loop and detaches them before the display
 * closes. Built without RUNNER_HAS_WINDOW, the same functions only report that the backend is
 * absent.
 */
#include "app/Windowed.h"

#include <iostream>

#include "engine/core/Engine.h"
#include "scene/Scenes.h"

#ifdef RUNNER_HAS_WINDOW

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "app/HeadlessDriver.h"
#include "app/IdleScreen.h"
#include "app/Levels.h"
#include "engine/audio/Audio.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/Input.h"
#include "engine/platform/GlWindow.h"
#include "engine/platform/MixerAudioBackend.h"
#include "engine/platform/RumbleHaptics.h"
#include "engine/platform/WindowLoop.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Renderer.h"
#include "game/racers/RacerNames.h"

namespace {

// With no camera in the scene the view rides behind the runner, or behind the start of the
// track while there is none.
engine::Vec3 RunnerFocus(const engine::Engine& engine) {
  // Looked up on every call and not kept, so a scene change cannot leave a stale pointer here.
  const engine::SceneObject* player = engine.Find(RacerNames::kPlayer);
  return player ? player->Position() : engine::Vec3{};
}

// A window with a working renderer; the renderer goes before the GL context it lives in.
struct Display {
  engine::GlWindow window;
  std::unique_ptr<engine::Renderer> renderer;
  int width = 0, height = 0;  // drawable pixels

  bool Open(const engine::WindowOptions& options, std::string& error) {
    if (!window.Open(options, error)) return false;
    renderer = std::make_unique<engine::Renderer>();
    renderer->SetFallbackFocus(RunnerFocus);
    std::string warning;
    if (!renderer->Init(error, warning)) {
      error = "the renderer cannot start: " + error;
      return false;
    }
    if (!warning.empty()) std::cerr << "runner: " << warning << "; text is not drawn\n";
    window.PixelSize(width, height);
    return true;
  }
  // Members go in reverse order of declaration, which already puts the renderer before the window;
  // the explicit reset keeps that order even if the fields are rearranged.
  ~Display() { renderer.reset(); }
};

engine::WindowOptions WindowOptionsFrom(const Options& options, bool offscreen) {
  engine::WindowOptions w;
  w.width = options.width;
  w.height = options.height;
  w.offscreen = offscreen;
  return w;
}

void LoadScene(engine::Engine& engine, int width, int height) {
  // The size goes in before the scene loads, so whatever reads it during loading sees the real
  // drawable and not an earlier value.
  if (auto* input = engine.GetSystem<engine::Input>()) input->SetScreenSize(width, height);
  engine.LoadSceneNow(scene::kSampleScene);
}

// Takes its own copy to sort, so the caller's list stays in frame order. An empty list gives 0.
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Rounds to the nearest index and does not interpolate. With 4 values, p = 0.5 gives 0.5 * 3 +
  // 0.5 = 2, the upper of the two middle values; with 100 values, p = 0.99 gives 98.51, cut to
  // index 98, the second largest; p = 1 gives the maximum.
  size_t i = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(i, values.size() - 1)];
}

}  // namespace

// True says only that the backend is built in; opening a display can still fail at run time.
bool HasWindowBackend() { return true; }

std::optional<int> RunWindowed(engine::Engine& engine, const Options& options, std::string& why) {
  Display display;
  if (!display.Open(WindowOptionsFrom(options, false), why)) return std::nullopt;
  std::string audioError;
  auto audio = engine::MixerAudioBackend::Open(audioError);
  // Taken before the move below empties `audio`, because the loop needs the backend too. It is
  // null when opening failed, and the loop then gets null.
  engine::MixerAudioBackend* audioRaw = audio.get();
  if (audio) {
    engine.GetSystem<engine::Audio>()->SetBackend(std::move(audio));
  } else {
    std::cerr << "runner: " << audioError << "; playing silent\n";
  }
  auto haptics = std::make_unique<engine::RumbleHaptics>();
  engine::RumbleHaptics* hapticsRaw = haptics.get();
  engine.GetSystem<engine::Haptics>()->SetBackend(std::move(haptics));

  LoadScene(engine, display.width, display.height);
  // The clock starts after the scene has loaded, so loading does not count as wall time.
  auto wallStart = std::chrono::steady_clock::now();
  int code = 0;
  {
    // The loop is given plain pointers to backends that the engine's services own. The enclosing
    // block ends its life before SetBackend(nullptr) below releases them.
    engine::WindowLoop loop(engine, display.window, *display.renderer, audioRaw, hapticsRaw);
    loop.SetFrameRateCap(options.fps);
    IdleScreen idle(engine);
    loop.SetIdleFrameRate(IdleScreen::kFramesPerSecond, [&idle] { return idle.Showing(); });
    // The autopilot or the level driver plays, level after level, until done or closed.
    std::unique_ptr<LevelPlayer> levels;
    if (options.bot || options.levels > 0) {
      // Without the autopilot or a level count `levels` stays null: no hooks are set and no
      // summary is printed. The hooks capture it by reference, so it must outlive the call to Run.
      levels = std::make_unique<LevelPlayer>(engine, LevelsSettingsFrom(options, false));
      loop.SetFrameHooks([&levels](float dt) { levels->BeforeFrame(dt); },
                         [&levels] {
                           if (std::optional<LevelReport> done = levels->AfterFrame()) {
                             std::cout << FormatLevelLine(*done) << std::endl;
                           }
                           return !levels->Finished() && !levels->Fault();
                         });
    }
    loop.Run(options.seconds.value_or(0.0));
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (levels) {
      std::cout << FormatSummary(levels->Reports(), wall, levels->Frames()) << "\n";
      if (levels->Fault()) {
        std::cerr << "runner: " << *levels->Fault() << "\n";
        // A fault only sets the exit code; returning here would skip the detaching of the devices
        // below.
        code = 1;
      }
    }
    std::cout << "runner: " << loop.FramesRun() << " frames, " << engine.Time() << " s game time, " << wall
              << " s wall time\n";
  }
  // The devices close while their SDL subsystems still run.
  engine.GetSystem<engine::Audio>()->SetBackend(nullptr);
  engine.GetSystem<engine::Haptics>()->SetBackend(nullptr);
  return code;
}

int RunScreenshot(engine::Engine& engine, const Options& options, const std::vector<ScriptCommand>& script) {
  Display display;
  std::string error;
  if (!display.Open(WindowOptionsFrom(options, true), error)) {
    std::cerr << "runner: no screenshot: " << error << "\n";
    return 1;
  }
  LoadScene(engine, display.width, display.height);
  HeadlessDriver driver(engine, std::cout, std::cerr);
  // Any non-zero code from the script ends the run before drawing, so a failed script writes no
  // picture. On success only the final state is rendered, once.
  if (int code = driver.Run(script, options.seconds.value_or(0.0), options.dumpPath)) return code;
  display.renderer->Render(engine, display.width, display.height);
  std::vector<unsigned char> pixels = engine::ReadPixels(display.width, display.height);
  if (!engine::WritePng(options.screenshotPath, pixels, display.width, display.height, error)) {
    std::cerr << "runner: " << error << "\n";
    return 1;
  }
  const engine::RenderStats& s = display.renderer->Stats();
  std::cout << "runner: wrote " << options.screenshotPath << " (" << display.width << "x" << display.height
            << ", " << s.drawCalls << " draw calls, " << s.instances << " instances, " << s.culled
            << " culled)\n";
  return 0;
}

int RunMeasure(engine::Engine& engine, const Options& options) {
  Display display;
  std::string error;
  if (!display.Open(WindowOptionsFrom(options, true), error)) {
    std::cerr << "runner: cannot measure: " << error << "\n";
    return 1;
  }
  LoadScene(engine, display.width, display.height);
  using Clock = std::chrono::steady_clock;
  std::vector<double> frameMs, renderMs, drawCalls;
  for (int i = 0; i < options.measureFrames; ++i) {
    auto start = Clock::now();
    // The game advances by the same fixed step however long the real frame took, so a slow machine
    // does not simulate larger steps.
    engine.Frame(HeadlessDriver::kFrameTime);
    auto rendered = Clock::now();
    display.renderer->Render(engine, display.width, display.height);
    // Waits for the picture, so the time is the frame's real cost and not just its queueing.
    engine::FinishRendering();
    display.window.Swap();
    auto end = Clock::now();
    frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    // The render part covers drawing, the wait and the swap; the frame time adds the engine step
    // before them. With start at 0 ms, `rendered` at 4 and `end` at 10, the frame counts 10 ms and
    // its render part 6.
    renderMs.push_back(std::chrono::duration<double, std::milli>(end - rendered).count());
    drawCalls.push_back(display.renderer->Stats().drawCalls);
  }
  // Read after the loop, so these counts describe the last frame only, while the draw calls were
  // collected for each frame.
  const engine::RenderStats& s = display.renderer->Stats();
  std::printf("runner: %d frames at %dx%d on %s\n", options.measureFrames, display.width, display.height,
              display.window.RendererName().c_str());
  std::printf("frame time: median %.2f ms, p99 %.2f ms (render part: median %.2f ms, p99 %.2f ms)\n",
              Percentile(frameMs, 0.5), Percentile(frameMs, 0.99), Percentile(renderMs, 0.5),
              Percentile(renderMs, 0.99));
  std::printf(
      "draw calls per frame: median %.0f, max %.0f; last frame: %d instances drawn, %d culled, "
      "%d in the shadow map\n",
      Percentile(drawCalls, 0.5), Percentile(drawCalls, 1.0), s.instances, s.culled, s.shadowInstances);
  return 0;
}

#else

bool HasWindowBackend() { return false; }

// Fails in the same form as a display that cannot open: no exit code, and the cause in `why`. The
// caller needs no separate case for this build.
std::optional<int> RunWindowed(engine::Engine&, const Options&, std::string& why) {
  why = "no window backend in this build";
  return std::nullopt;
}

int RunScreenshot(engine::Engine&, const Options&, const std::vector<ScriptCommand>&) {
  std::cerr << "runner: --screenshot needs a build with the window backend\n";
  return 1;
}

int RunMeasure(engine::Engine&, const Options&) {
  std::cerr << "runner: --measure-frames needs a build with the window backend\n";
  return 1;
}

#endif
