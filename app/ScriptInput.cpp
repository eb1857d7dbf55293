/*
 * Feeds script commands to the engine as finger 0: canvas coordinates become screen coordinates,
 * then go to the input system. CheckPressable asks the user-interface system whether a finger at a
 * named element's centre would reach it, and PressDown asks again before it sends the finger
 * there. Without an input system the finger calls do nothing.
 */
#include "app/ScriptInput.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/io/TextCodec.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiSystem.h"

engine::Vec2 ScriptInput::ToScreen(engine::Vec2 canvas) const {
  // The user-interface system's own mapping comes first; without one, a scaler built from the
  // input's screen size stands in. Down and Move call this only when there is an input system, so
  // they never get the unchanged point back.
  if (const auto* ui = engine_.GetSystem<engine::UiSystem>()) return ui->CanvasToScreen(canvas);
  const auto* input = engine_.GetSystem<engine::Input>();
  return input ? engine::CanvasScaler(input->ScreenSize()).CanvasToScreen(canvas) : canvas;
}

void ScriptInput::Down(float x, float y) {
  if (auto* input = engine_.GetSystem<engine::Input>()) input->Down(0, ToScreen({x, y}));
}

void ScriptInput::Move(float x, float y) {
  if (auto* input = engine_.GetSystem<engine::Input>()) input->Move(0, ToScreen({x, y}));
}

void ScriptInput::Up() {
  if (auto* input = engine_.GetSystem<engine::Input>()) input->Up(0);
}

std::optional<std::string> ScriptInput::CheckPressable(const std::string& name) const {
  const auto* ui = engine_.GetSystem<engine::UiSystem>();
  if (!ui) return "no user-interface system is attached";
  using Result = engine::UiSystem::CentreHit::Result;
  const engine::UiSystem::CentreHit hit = ui->HitAtCentreOf(name);
  // Names come from the script as they stand: quoted, cut and escaped like every echo.
  const std::string quoted = engine::TextCodec::Quote(name);
  switch (hit.result) {
    case Result::NoObject:
      return "no object named " + quoted;
    case Result::Inactive:
      return quoted + " is inactive";
    case Result::NotAnElement:
      return quoted + " is not a user-interface element";
    case Result::NothingTakesFingers:
      return "nothing at the centre of " + quoted + " takes a finger";
    case Result::Covered:
      return quoted + " is covered by " + engine::TextCodec::Quote(hit.hit->Name()) + " at its centre";
    case Result::Reaches:
      break;
  }
  // Finger 0 is free when it is not listed, or listed but already marked up.
  const auto* input = engine_.GetSystem<engine::Input>();
  if (!input) return "no input system is attached";
  // A press of a finger that is already down would only move it.
  if (const engine::Finger* f = input->FindFinger(0); f && !f->up) {
    return "finger 0 is already down (lift it with 'up' first)";
  }
  return std::nullopt;
}

void ScriptInput::PressDown(const std::string& name) {
  const auto* ui = engine_.GetSystem<engine::UiSystem>();
  if (!ui) return;
  const engine::UiSystem::CentreHit hit = ui->HitAtCentreOf(name);
  // Gives no cause, and does not test that finger 0 is free: CheckPressable does both and belongs
  // before this call.
  if (hit.result != engine::UiSystem::CentreHit::Result::Reaches) return;
  Down(hit.centre.x, hit.centre.y);
}
