#include "app/ScriptInput.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace {

bool IsAncestorOf(const engine::SceneObject* ancestor, const engine::SceneObject* o) {
  for (; o; o = o->Parent()) {
    if (o == ancestor) return true;
  }
  return false;
}

}  // namespace

engine::Vec2 ScriptInput::ToScreen(engine::Vec2 canvas) const {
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

engine::SceneObject* ScriptInput::FindByName(const std::string& name) const {
  // An active user-interface element first, then any active object, then any object.
  engine::SceneObject* active = nullptr;
  engine::SceneObject* any = nullptr;
  for (const auto& o : engine_.Objects()) {
    if (o->IsDestroying() || o->Name() != name) continue;
    if (o->ActiveInHierarchy() && engine::UiSystem::IsElement(*o)) return o.get();
    if (o->ActiveInHierarchy() && !active) active = o.get();
    if (!any) any = o.get();
  }
  return active ? active : any;
}

std::optional<std::string> ScriptInput::CheckPressable(const std::string& name) const {
  const engine::SceneObject* o = FindByName(name);
  if (!o) return "no object named '" + name + "'";
  if (!o->ActiveInHierarchy()) return "'" + name + "' is inactive";
  if (!engine::UiSystem::IsElement(*o)) return "'" + name + "' is not a user-interface element";
  const auto* input = engine_.GetSystem<engine::Input>();
  if (!input) return "no input system is attached";
  // A press of a finger that is already down would only move it.
  if (const engine::Finger* f = input->FindFinger(0); f && !f->up) return "finger 0 is already down (lift it with 'up' first)";
  const auto* ui = engine_.GetSystem<engine::UiSystem>();
  if (!ui) return "no user-interface system is attached";
  const engine::SceneObject* hit = ui->ElementAt(o->GetComponent<engine::UiRect>()->CanvasPosition());
  if (!hit) return "nothing at the centre of '" + name + "' takes a finger";
  if (!IsAncestorOf(o, hit) && !IsAncestorOf(hit, o)) {
    return "'" + name + "' is covered by '" + hit->Name() + "' at its centre";
  }
  return std::nullopt;
}

void ScriptInput::PressDown(const std::string& name) {
  const engine::SceneObject* o = FindByName(name);
  if (!o || !o->GetComponent<engine::UiRect>()) return;
  engine::Vec2 c = o->GetComponent<engine::UiRect>()->CanvasPosition();
  Down(c.x, c.y);
}
