#pragma once
// The game with a picture: in a window, or rendered offscreen for a screenshot or for
// measuring frame times. Each takes an engine with its scenes registered but none loaded yet,
// opens the display, sets the screen size and then loads "SampleScene".

#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Script.h"

namespace engine {
class Engine;
}

// True when this build has the window, renderer and sound backends.
bool HasWindowBackend();
// Plays in a window until it is closed (or for --seconds of game time). Returns no exit code,
// with the reason in `why`, when no display can be opened.
std::optional<int> RunWindowed(engine::Engine& engine, const Options& options, std::string& why);
// Runs the first frame, the script and --seconds more at 1/60 s per frame, offscreen, and
// writes the last frame as a PNG to --screenshot.
int RunScreenshot(engine::Engine& engine, const Options& options, const std::vector<ScriptCommand>& script);
// Renders --measure-frames frames offscreen at 1/60 s of game time each and prints the median
// and 99th-percentile frame times and the draw calls per frame.
int RunMeasure(engine::Engine& engine, const Options& options);
