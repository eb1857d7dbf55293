/*
 * Turns the command line into an Options value, or into one error message. ParseOptions walks the
 * arguments once, checking each value through the strict number parsers above it, and stops at the
 * first thing it cannot accept. Only when all arguments are read does it check which options go
 * together, so their order on the command line does not matter. The parsers test the characters of
 * the text before converting, because the C library functions accept more forms than are wanted
 * here.
 */
#include "app/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/io/TextCodec.h"

bool ParsePlainDecimal(const std::string& text, double& out) {
  // Skips one leading minus; a minus anywhere else fails in the loop.
  size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
  size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      ++digits;
    } else if (text[i] == '.' && !point) {
      // Only the first point is let through, so 1.2.3 is refused.
      point = true;
    } else {
      return false;
    }
  }
  // Refuses an empty text, a lone minus and a lone point, which pass the loop without a digit.
  if (digits == 0) return false;
  errno = 0;
  out = std::strtod(text.c_str(), nullptr);
  // Digits alone can still be too large for a double, in which case strtod reports a range error.
  // out has been written by then, so callers must go by the result.
  return errno == 0 && std::isfinite(out);
}

bool ParseScreenSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  int sides[2] = {0, 0};
  // Split at the first x only. For 390x844 the parts are 390 and 844; for 390x844x2 the second is
  // 844x2, which the digit test refuses.
  const std::string parts[2] = {text.substr(0, x), text.substr(x + 1)};
  for (int i = 0; i < 2; ++i) {
    const std::string& part = parts[i];
    // Five digits at most keep stoi well inside the int range, so it cannot throw. An empty part,
    // as in 390x, would make it throw and is refused too.
    if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos)
      return false;
    sides[i] = std::stoi(part);
    if (sides[i] < kMinScreenSide || sides[i] > kMaxScreenSide) return false;
  }
  // Written only once both sides have passed, so a refused size leaves the caller's values as they
  // were.
  width = sides[0];
  height = sides[1];
  return true;
}

namespace {
bool ParseDouble(const std::string& s, double& out) { return ParsePlainDecimal(s, out); }

// Digits only, at most `max`.
bool ParseUnsigned(const std::string& s, unsigned long long max, unsigned long long& out) {
  // Letting only digits through matters for the minus sign, which strtoull would accept and wrap
  // to a huge number. Twenty characters are enough for the largest 64-bit value; a larger number
  // of that length is caught by errno.
  if (s.empty() || s.size() > 20 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  out = std::strtoull(s.c_str(), nullptr, 10);
  return errno == 0 && out <= max;
}
}  // namespace

// The pieces join into one string literal, so the pointer stays valid for the whole run. The
// limits and defaults are typed out here and again in the error messages, so a changed limit has
// to be changed in each place.
const char* UsageText() {
  return "usage: runner [options]\n"
         "       runner [--prefs PATH] prefs list | get KEY | set KEY VALUE int|float\n"
         "options:\n"
         "  --headless         run without a window, audio device or GPU\n"
         "  --seed N           seed the shared random generator (0 to 4294967295); without it a\n"
         "                     seed is drawn from the system and shown in the dump and the last line\n"
         "  --prefs PATH       preferences database (default: in the user data folder)\n"
         "  --seconds S        run S seconds of game time, then stop (headless, window, screenshot);\n"
         "                     S is a plain decimal from 0 to 1000000\n"
         "  --script FILE      play a script of inputs (headless or screenshot); its waits and frames\n"
         "                     together cover at most 1000000 s of game time\n"
         "  --dump FILE        write a JSON state dump at the end\n"
         "  --screenshot FILE  render offscreen and write a PNG at the end\n"
         "  --measure-frames N render N frames and print frame-time figures\n"
         "  --bot              the autopilot plays (touches start, steers, aims, presses next)\n"
         "  --bot-skill S      the autopilot's skill from 0 to 1 (default 0.8)\n"
         "  --bot-shop P       what the autopilot buys before each run: none, income, headstart or\n"
         "                     cheapest (default with --bot: cheapest)\n"
         "  --levels N         play N levels in a row, one report line each, then a summary\n"
         "  --json FILE        headless levels: also write one JSON line a level to FILE\n"
         "  --fps N            frame-rate cap in a window (default: the display's refresh rate)\n"
         "  --size WxH         the window's and a screenshot's size (default 540x960); headless, the\n"
         "                     screen size fingers and cameras see (each side 64 to 8192)\n"
         "  --help             print this text\n";
}

std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it as an option. Whatever follows is taken: in --seed --bot the value is --bot, which then
    // fails as a number.
    auto value = [&](std::string& v) -> bool {
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "prefs") {
      // Everything after this word belongs to the prefs command, so --prefs has to come before it.
      // The checks on option pairs below are skipped.
      out.prefsCommand = true;
      out.prefsArgs.assign(args.begin() + static_cast<long>(i) + 1, args.end());
      return std::nullopt;
    } else if (a == "--headless") {
      out.headless = true;
    } else if (a == "--help" || a == "-h") {
      out.help = true;
    } else if (a == "--seed") {
      unsigned long long n;
      if (!value(v) || !ParseUnsigned(v, 0xFFFFFFFFull, n))
        return "--seed needs a whole number from 0 to 4294967295";
      out.seed = static_cast<unsigned>(n);
    } else if (a == "--prefs") {
      if (!value(v) || v.empty()) return "--prefs needs a path";
      out.prefsPath = v;
    } else if (a == "--seconds") {
      double d;
      // ParseDouble lets a minus through, so the lower bound is tested here.
      if (!value(v) || !ParseDouble(v, d) || d < 0 || d > kMaxGameSeconds) {
        return "--seconds needs a plain decimal number of seconds from 0 to 1000000";
      }
      out.seconds = d;
    } else if (a == "--script") {
      if (!value(v) || v.empty()) return "--script needs a file";
      out.scriptPath = v;
    } else if (a == "--dump") {
      if (!value(v) || v.empty()) return "--dump needs a file";
      out.dumpPath = v;
    } else if (a == "--screenshot") {
      if (!value(v) || v.empty()) return "--screenshot needs a file";
      out.screenshotPath = v;
    } else if (a == "--measure-frames") {
      unsigned long long n;
      // Zero is refused because 0 in Options means the option was not given. The upper bound keeps
      // the cast to int exact.
      if (!value(v) || !ParseUnsigned(v, 1000000, n) || n == 0)
        return "--measure-frames needs a frame count from 1 to 1000000";
      out.measureFrames = static_cast<int>(n);
    } else if (a == "--bot") {
      out.bot = true;
    } else if (a == "--bot-skill") {
      double d;
      if (!value(v) || !ParseDouble(v, d) || d < 0 || d > 1) return "--bot-skill needs a number from 0 to 1";
      out.botSkill = static_cast<float>(d);
    } else if (a == "--bot-shop") {
      ShopPolicy policy;
      if (!value(v) || !ParseShopPolicy(v, policy))
        return "--bot-shop needs none, income, headstart or cheapest";
      out.botShop = policy;
    } else if (a == "--json") {
      if (!value(v) || v.empty()) return "--json needs a file";
      out.jsonPath = v;
    } else if (a == "--levels") {
      unsigned long long n;
      if (!value(v) || !ParseUnsigned(v, 1000000, n) || n == 0)
        return "--levels needs a level count from 1 to 1000000";
      out.levels = static_cast<int>(n);
    } else if (a == "--fps") {
      unsigned long long n;
      if (!value(v) || !ParseUnsigned(v, 1000, n) || n == 0) return "--fps needs a frame rate from 1 to 1000";
      out.fps = static_cast<int>(n);
    } else if (a == "--size") {
      if (!value(v) || !ParseScreenSize(v, out.width, out.height)) {
        return "--size needs WIDTHxHEIGHT, each a whole number from 64 to 8192 (e.g. 390x844)";
      }
      // Kept apart from the sides, since a given 540x960 looks the same as the default.
      out.sizeGiven = true;
    } else {
      return "unknown option " + engine::TextCodec::Quote(a);
    }
  }
  // A script's inputs and the autopilot's, or the level player's, would fight over finger 0.
  if (!out.scriptPath.empty() && (out.bot || out.levels > 0))
    return "--script does not go with --bot or --levels";
  // Tests whether the option was given, not its value, so --seconds 0 clashes as well.
  if (out.seconds && out.levels > 0) return "--seconds does not go with --levels (a level ends at its panel)";
  if (out.botShop && !out.bot) return "--bot-shop goes with --bot";
  // The bot alone is enough, because a headless bot run without a count plays one level.
  if (!out.jsonPath.empty() && (!out.headless || (!out.bot && out.levels == 0))) {
    return "--json goes with --headless and --levels or --bot";
  }
  return std::nullopt;
}
