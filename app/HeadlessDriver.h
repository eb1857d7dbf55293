#pragma once
// Runs the game loop without a window at a fixed frame time: scripts, dumps, summaries.

#include <ostream>

#include "app/Options.h"
#include "app/Script.h"

namespace engine {
class Engine;
}

class HeadlessDriver {
 public:
  static constexpr float kFrameTime = 1.0f / 60.0f;

  HeadlessDriver(engine::Engine& engine, std::ostream& out, std::ostream& err)
      : engine_(engine), out_(out), err_(err) {}
  // Runs the first frame, then the script, then `seconds` more game time; writes the dump. The
  // closing line ends with the shared generator's seed, so the run can be replayed with --seed.
  // Returns the exit code: 0 done, 2 a script command failed, 1 a dump could not be written.
  int Run(const std::vector<ScriptCommand>& script, double seconds, const std::string& dumpPath);
  // Runs frames covering `seconds` of game time.
  void RunFor(double seconds);
  void RunFrames(long frames);
  long FramesRun() const { return frames_; }

 private:
  int RunCommand(const ScriptCommand& cmd);
  bool WriteDump(const std::string& path);

  engine::Engine& engine_;
  std::ostream& out_;
  std::ostream& err_;
  long frames_ = 0;
};
