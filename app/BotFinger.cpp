/*
 * Keeps the finger's state and passes its events to the input system under one fixed finger
 * number. Down starts a touch, MoveTo and Up act only while it lasts, and the queries ask the
 * user-interface system without changing anything.
 */
#include "app/BotFinger.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace {
constexpr int kFinger = 0;
}

engine::Vec2 BotFinger::ScreenSize() const {
  const auto* input = engine_.GetSystem<engine::Input>();
  return input ? input->ScreenSize()
               : engine::Vec2{static_cast<float>(engine::Input::kDefaultScreenWidth),
                              static_cast<float>(engine::Input::kDefaultScreenHeight)};
}

// The state changes even without an input system, so callers see the same finger either way.
void BotFinger::Down(engine::Vec2 screen) {
  if (auto* input = engine_.GetSystem<engine::Input>()) input->Down(kFinger, screen);
  down_ = true;
  position_ = screen;
}

void BotFinger::MoveTo(engine::Vec2 screen) {
  if (!down_) return;
  if (auto* input = engine_.GetSystem<engine::Input>()) input->Move(kFinger, screen);
  position_ = screen;
}

// A repeated call queues nothing, so callers may lift without checking. position_ keeps the last
// point.
void BotFinger::Up() {
  if (!down_) return;
  if (auto* input = engine_.GetSystem<engine::Input>()) input->Up(kFinger);
  down_ = false;
}

bool BotFinger::Reaches(const std::string& name) const {
  const auto* ui = engine_.GetSystem<engine::UiSystem>();
  return ui && ui->HitAtCentreOf(name).result == engine::UiSystem::CentreHit::Result::Reaches;
}

bool BotFinger::DownOn(const std::string& name) {
  const auto* ui = engine_.GetSystem<engine::UiSystem>();
  if (!ui) return false;
  const engine::UiSystem::CentreHit hit = ui->HitAtCentreOf(name);
  if (hit.result != engine::UiSystem::CentreHit::Result::Reaches) return false;
  // The hit centre is in canvas units, while finger events take screen pixels.
  Down(ui->CanvasToScreen(hit.centre));
  return true;
}

bool BotFinger::OverUi(engine::Vec2 screen) const {
  const auto* ui = engine_.GetSystem<engine::UiSystem>();
  return ui && ui->ElementAt(ui->ScreenToCanvas(screen)) != nullptr;
}
