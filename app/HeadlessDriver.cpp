/*
 * Runs the engine without a window, in frames of fixed length, following a list of script
 * commands. Run plays one frame, then the commands in order, then the extra seconds, and ends with
 * an optional dump and a summary line. Commands queue input through ScriptInput and then run
 * frames so that the engine takes it in. Failures are reported on err_ and come back as exit
 * codes.
 */
#include "app/HeadlessDriver.h"

#include <chrono>
#include <cmath>
#include <exception>

#include "app/ScriptInput.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/debug/StateDump.h"
#include "engine/io/TextCodec.h"

void HeadlessDriver::RunFrames(long frames) {
  for (long i = 0; i < frames; ++i) {
    engine_.Frame(kFrameTime);
    ++frames_;
  }
}

// Rounds to the nearest whole frame, so a time under half a frame runs none.
void HeadlessDriver::RunFor(double seconds) { RunFrames(std::lround(seconds / kFrameTime)); }

bool HeadlessDriver::WriteDump(const std::string& path) {
  try {
    // The folder must exist, and a failed write leaves nothing behind (like --screenshot).
    engine::StateDump::Write(engine_, path);
    return true;
  } catch (const std::exception& e) {
    err_ << "runner: cannot write the dump " << e.what() << "\n";
    return false;
  }
}

// Returns 0 to go on, 1 for a dump that could not be written and 2 for an element that cannot be
// pressed.
int HeadlessDriver::RunCommand(const ScriptCommand& cmd) {
  ScriptInput input(engine_);
  using K = ScriptCommand::Kind;
  switch (cmd.kind) {
    case K::Wait:
      RunFor(cmd.number);
      break;
    case K::Frames:
      RunFrames(static_cast<long>(cmd.number));
      break;
    case K::Down:
      if (cmd.text.empty()) {
        input.Down(cmd.x, cmd.y);
      } else if (auto error = input.CheckPressable(cmd.text)) {
        err_ << "runner: script line " << cmd.line << ": down " << engine::TextCodec::Quote(cmd.text) << ": "
             << *error << "\n";
        return 2;
      } else {
        input.PressDown(cmd.text);
      }
      RunFrames(1);
      break;
    case K::Move:
      input.Move(cmd.x, cmd.y);
      RunFrames(1);
      break;
    case K::Up:
      input.Up();
      RunFrames(1);
      break;
    case K::Dump:
      if (!WriteDump(cmd.text)) return 1;
      break;
    case K::Press:
      if (auto error = input.CheckPressable(cmd.text)) {
        err_ << "runner: script line " << cmd.line << ": press " << engine::TextCodec::Quote(cmd.text) << ": "
             << *error << "\n";
        return 2;
      }
      input.PressDown(cmd.text);
      // Down and up get a frame each, so the engine sees the finger held before it is lifted.
      RunFrames(1);
      input.Up();
      RunFrames(1);
      break;
  }
  return 0;
}

int HeadlessDriver::Run(const std::vector<ScriptCommand>& script, double seconds,
                        const std::string& dumpPath) {
  auto wallStart = std::chrono::steady_clock::now();
  // The first frame always runs: it holds the scene's start steps.
  RunFrames(1);
  for (const ScriptCommand& cmd : script) {
    // The first failing command ends the run at once, without the extra seconds, the final dump or
    // the summary.
    if (int code = RunCommand(cmd)) return code;
  }
  RunFor(seconds);
  if (!dumpPath.empty() && !WriteDump(dumpPath)) return 1;
  auto wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
  out_ << "runner: " << frames_ << " frames, " << engine_.Time() << " s game time, " << wall
       << " ms wall time, seed " << engine::Random::Seed() << "\n";
  return 0;
}
