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
  bool bot = false;          // the autopilot plays
  float botSkill = 0.8f;     // 0 (clumsy) to 1 (sharp)
  std::optional<ShopPolicy> botShop;  // what the autopilot buys; unset: cheapest with --bot
  std::string jsonPath;      // one JSON line a level played headless; empty: none
  int levels = 0;            // levels to play in a row; 0: not asked
  int fps = 0;               // frame-rate cap in a window; 0: the display's refresh rate
  std::vector<std::string> prefsArgs;  // `runner prefs ...`
  bool prefsCommand = false;
};

// Longest game time one run may cover: --seconds, and a script's waits and frames together.
constexpr double kMaxGameSeconds = 1000000.0;

// A plain decimal: an optional '-', digits, and an optional '.' with digits ("12", "-0.5", "3.").
// Nothing else: no spaces, '+', exponents, hex, "inf" or "nan".
bool ParsePlainDecimal(const std::string& text, double& out);

// Parses argv; returns an error message on bad input.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& out);
const char* UsageText();
