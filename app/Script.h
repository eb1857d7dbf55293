#pragma once
// A headless input script: one command a line.
//   wait SECONDS   run frames for that much game time
//   frames N       run N frames
//   press NAME     finger down then up on the user-interface object named NAME
//   down X Y       finger 0 down at canvas coordinates (origin bottom left, y up), held until up
//   down NAME      finger 0 down at the centre of the user-interface object NAME, held until up
//   move X Y       finger 0 moves
//   up             finger 0 lifts
//   dump FILE      write a state dump
//   # ...          comment; blank lines are skipped

#include <optional>
#include <string>
#include <vector>

struct ScriptCommand {
  enum class Kind { Wait, Frames, Press, Down, Move, Up, Dump };
  Kind kind = Kind::Up;
  int line = 0;
  double number = 0;  // seconds or frames
  float x = 0, y = 0;
  std::string text;  // NAME or FILE; for Down, NAME when the finger goes down on an element
};

struct ScriptParseResult {
  std::vector<ScriptCommand> commands;
  std::optional<std::string> error;  // "FILE:LINE: cause"
};

ScriptParseResult ParseScript(const std::string& text, const std::string& fileName);
ScriptParseResult LoadScript(const std::string& path);
