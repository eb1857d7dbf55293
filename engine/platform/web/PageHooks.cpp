#include "engine/platform/web/PageHooks.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/debug/StateDump.h"
#include "engine/input/Input.h"
#include "engine/io/Preferences.h"
#include "engine/platform/web/WebCanvas.h"
#include "engine/platform/web/WebLoop.h"
#include "engine/ui/UiSystem.h"

// The JavaScript in this file is not C++: the formatter would break it.
// clang-format off

namespace engine {

namespace {

struct Hooked {
  Engine* engine = nullptr;
  const WebCanvas* canvas = nullptr;
  WebLoop* loop = nullptr;
  std::string reply;  // the text a hook returned last; valid until the next hook call
};

Hooked& State() {
  static Hooked hooked;
  return hooked;
}

const char* Reply(std::string text) {
  State().reply = std::move(text);
  return State().reply.c_str();
}

const char* ResultName(UiSystem::CentreHit::Result result) {
  using R = UiSystem::CentreHit::Result;
  switch (result) {
    case R::Reaches: return "Reaches";
    case R::NoObject: return "NoObject";
    case R::Inactive: return "Inactive";
    case R::NotAnElement: return "NotAnElement";
    case R::NothingTakesFingers: return "NothingTakesFingers";
    case R::Covered: return "Covered";
  }
  return "NoObject";
}

std::string Number(double value) {
  if (!std::isfinite(value)) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

}  // namespace

void InstallPageHooks(Engine& engine, const WebCanvas& canvas, WebLoop& loop) {
  State().engine = &engine;
  State().canvas = &canvas;
  State().loop = &loop;
}

void NotifyPageReady() {
  EM_ASM({
    if (Module.onRunnerReady) Module.onRunnerReady();
  });
}

void NotifyPageError(const char* message) {
  EM_ASM(
      {
        if (Module.onRunnerError) Module.onRunnerError(UTF8ToString($0));
      },
      message);
}

}  // namespace engine

using engine::Hooked;
using engine::State;

extern "C" {

// The engine's state dump as JSON text; "null" before the game runs.
EMSCRIPTEN_KEEPALIVE const char* runner_dump() {
  if (!State().engine) return engine::Reply("null");
  return engine::Reply(engine::StateDump::ToJson(*State().engine));
}

// Where a finger going down at the centre of the user-interface element `name` lands, in CSS
// pixels from the viewport's top left (the coordinates of a touch or click there), what it
// would reach and the size of its touch target in CSS pixels:
// {"result": "Reaches", "x": ..., "y": ..., "width": ..., "height": ...}.
EMSCRIPTEN_KEEPALIVE const char* runner_element(const char* name) {
  const Hooked& s = State();
  auto* ui = s.engine ? s.engine->GetSystem<engine::UiSystem>() : nullptr;
  if (!ui || !name) return engine::Reply("null");
  engine::UiSystem::CentreHit hit = ui->HitAtCentreOf(name);
  std::string text = std::string("{\"result\": \"") + engine::ResultName(hit.result) + "\"";
  if (hit.result == engine::UiSystem::CentreHit::Result::Reaches ||
      hit.result == engine::UiSystem::CentreHit::Result::Covered) {
    engine::Vec2 screen = ui->CanvasToScreen(hit.centre);
    double x = s.canvas->Left() + screen.x / s.canvas->ScreenWidth() * s.canvas->CssWidth();
    double y = s.canvas->Top() + (1.0 - screen.y / s.canvas->ScreenHeight()) * s.canvas->CssHeight();
    text += ", \"x\": " + engine::Number(x) + ", \"y\": " + engine::Number(y);
    // The box around the centre where a finger reaches the element, in CSS pixels.
    engine::Vec2 target = ui->TouchTargetSize(*hit.target) * ui->Scaler().Scale();
    text += ", \"width\": " + engine::Number(target.x / s.canvas->ScreenWidth() * s.canvas->CssWidth()) +
            ", \"height\": " + engine::Number(target.y / s.canvas->ScreenHeight() * s.canvas->CssHeight());
  }
  return engine::Reply(text + "}");
}

// The fingers on the screen as of the last frame, in the order they went down: id, screen
// position in pixels from the bottom left and whether it went down over the
// user interface; then the screen size: {"screen": [w, h], "fingers": [...]}.
EMSCRIPTEN_KEEPALIVE const char* runner_fingers() {
  auto* input = State().engine ? State().engine->GetSystem<engine::Input>() : nullptr;
  if (!input) return engine::Reply("null");
  std::string text = "{\"screen\": [" + std::to_string(input->ScreenWidth()) + ", " +
                     std::to_string(input->ScreenHeight()) + "], \"fingers\": [";
  bool first = true;
  for (const engine::Finger& f : input->Fingers()) {
    if (f.up) continue;  // lifted this frame: gone
    text += std::string(first ? "" : ", ") + "{\"id\": " + std::to_string(f.id) +
            ", \"x\": " + engine::Number(f.screenPosition.x) + ", \"y\": " + engine::Number(f.screenPosition.y) +
            ", \"startedOverGui\": " + (f.startedOverGui ? "true" : "false") + "}";
    first = false;
  }
  return engine::Reply(text + "]}");
}

// Frame figures of recent frames and what draws them, as JSON.
EMSCRIPTEN_KEEPALIVE const char* runner_figures() {
  const Hooked& s = State();
  if (!s.loop) return engine::Reply("null");
  engine::FrameFigures f = s.loop->Figures();
  std::string text = "{\"frames\": " + std::to_string(f.frames) + ", \"medianMs\": " + engine::Number(f.medianMs) +
                     ", \"p99Ms\": " + engine::Number(f.p99Ms) +
                     ", \"medianIntervalMs\": " + engine::Number(f.medianIntervalMs) +
                     ", \"p99IntervalMs\": " + engine::Number(f.p99IntervalMs) +
                     ", \"medianFrameIntervalMs\": " + engine::Number(f.medianFrameIntervalMs) +
                     ", \"p99FrameIntervalMs\": " + engine::Number(f.p99FrameIntervalMs) +
                     ", \"renderScale\": " + engine::Number(f.renderScale) +
                     ", \"measured\": " + (f.measured ? "true" : "false") +
                     ", \"framesRun\": " + std::to_string(s.loop->FramesRun()) +
                     ", \"pixelWidth\": " + std::to_string(s.canvas->PixelWidth()) +
                     ", \"pixelHeight\": " + std::to_string(s.canvas->PixelHeight()) +
                     ", \"sceneWidth\": " + std::to_string(s.canvas->SceneWidth()) +
                     ", \"sceneHeight\": " + std::to_string(s.canvas->SceneHeight()) + "}";
  return engine::Reply(text);
}

EMSCRIPTEN_KEEPALIVE void runner_reset_figures() {
  if (State().loop) State().loop->ResetFigures();
}

// Preference writes for setting up a case; 1 when written.
EMSCRIPTEN_KEEPALIVE int runner_set_pref_int(const char* key, int value) {
  if (!State().engine || !State().engine->HasPrefs() || !key) return 0;
  try {
    State().engine->Prefs().SetInt(key, value);
    return 1;
  } catch (const engine::PreferencesError&) {
    return 0;
  }
}

EMSCRIPTEN_KEEPALIVE int runner_set_pref_float(const char* key, float value) {
  if (!State().engine || !State().engine->HasPrefs() || !key) return 0;
  try {
    State().engine->Prefs().SetFloat(key, value);
    return 1;
  } catch (const engine::PreferencesError&) {
    return 0;
  }
}

}  // extern "C"
// clang-format on
