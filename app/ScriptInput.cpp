#include "app/ScriptInput.h"

#include "engine/Engine.h"

// Fingers and canvas arrive with the input and user-interface systems; until then a script's
// pointer commands have nothing to reach.
void ScriptInput::Down(float, float) {}
void ScriptInput::Move(float, float) {}
void ScriptInput::Up() {}

std::optional<std::string> ScriptInput::CheckPressable(const std::string& name) const {
  return "no user-interface element named '" + name + "' (the canvas is not built yet)";
}

void ScriptInput::PressDown(const std::string&) {}
