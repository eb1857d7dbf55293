#pragma once
// Command-line options of `runner`.

#include <optional>
#include <string>
#include <vector>

#include "app/ShopPolicy.h"

struct Options {
  bool headless = false;
  bool help = false;
  std::optional<unsigned> seed;
  std::string prefsPath;  // empty: the default in the user data folder
  std::optional<double> seconds;
  std::string scriptPath;
  std::string dumpPath;
  std::string screenshotPath;
  int measureFrames = 0;
  bool bot = false;                   // the autopilot plays
  float botSkill = 0.8f;              // 0 (clumsy) to 1 (sharp)
  std::optional<ShopPolicy> botShop;  // what the autopilot buys; unset: cheapest with --bot
  std::string jsonPath;               // one JSON line a level played headless; empty: none
  int levels = 0;                     // levels to play in a row; 0: not asked
  int fps = 0;                        // frame-rate cap in a window; 0: the display's refresh rate
  int width = 540;                    // the window's and a screenshot's size (window units); headless,
  int height = 960;                   // the screen the fingers and cameras see when --size is given
  bool sizeGiven = false;
  std::vector<std::string> prefsArgs;  // `runner prefs ...`
  bool prefsCommand = false;
};

// Longest game time one run may cover: --seconds, and a script's waits and frames together.
constexpr double kMaxGameSeconds = 1000000.0;

// Sides --size accepts, in window units.
constexpr int kMinScreenSide = 64;
constexpr int kMaxScreenSide = 8192;

// "WxH": two whole numbers from kMinScreenSide to kMaxScreenSide joined by 'x' ("390x844").
bool ParseScreenSize(const std::string& text, int& width, int& height);

// A plain decimal: an optional '-', digits, and an optional '.' with digits ("12", "-0.5", "3.").
// Nothing else: no spaces, '+', exponents, hex, "inf" or "nan".
bool ParsePlainDecimal(const std::string& text, double& out);

// Parses argv; returns an error message on bad input.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& out);
const char* UsageText();
