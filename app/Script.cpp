#include "app/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/Options.h"
#include "engine/io/Files.h"
#include "engine/io/TextCodec.h"

namespace {
using engine::TextCodec;

// Script numbers are plain decimals, like the command line's.
bool ToNumber(const std::string& s, double& out) { return ParsePlainDecimal(s, out); }

// Frames of the headless driver's fixed 1/60 s step in the longest run allowed.
constexpr double kMaxFrames = kMaxGameSeconds * 60.0;
// Largest canvas coordinate a finger may be sent to (the canvas itself is 1080 x 1920).
constexpr double kMaxCoordinate = 1000000.0;

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Everything after the first word, trimmed: names may hold spaces.
std::string RestAfterWord(const std::string& line, const std::string& word) {
  std::string rest = line.substr(line.find(word) + word.size());
  rest.erase(0, rest.find_first_not_of(" \t"));
  rest.erase(rest.find_last_not_of(" \t\r") + 1);
  return rest;
}

// Parses one non-empty line; returns an error cause or nothing.
std::optional<std::string> ParseLine(const std::string& line, ScriptCommand& cmd) {
  std::vector<std::string> w = Words(line);
  const std::string& op = w[0];
  auto argc = [&](size_t n) -> std::optional<std::string> {
    if (w.size() != n + 1) {
      return "'" + op + "' takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
    }
    return std::nullopt;
  };
  double a = 0, b = 0;
  if (op == "wait" || op == "frames") {
    if (auto e = argc(1)) return e;
    if (!ToNumber(w[1], a) || a < 0)
      return "'" + op + "' needs a plain decimal number >= 0, not " + TextCodec::Quote(w[1]);
    if (op == "frames" && a != std::floor(a))
      return "'frames' needs a whole number, not " + TextCodec::Quote(w[1]);
    if (op == "wait" && a > kMaxGameSeconds)
      return "'wait' takes at most 1000000 seconds, not " + TextCodec::Quote(w[1]);
    if (op == "frames" && a > kMaxFrames)
      return "'frames' takes at most 60000000 frames, not " + TextCodec::Quote(w[1]);
    cmd.kind = op == "wait" ? ScriptCommand::Kind::Wait : ScriptCommand::Kind::Frames;
    cmd.number = a;
  } else if (op == "press") {
    if (w.size() < 2) return "'press' needs an object name";
    cmd.kind = ScriptCommand::Kind::Press;
    cmd.text = RestAfterWord(line, op);
  } else if (op == "down" && w.size() >= 2 && !ToNumber(w[1], a)) {
    // A first word that is no number names an element.
    cmd.kind = ScriptCommand::Kind::Down;
    cmd.text = RestAfterWord(line, op);
  } else if (op == "down" || op == "move") {
    if (auto e = argc(2)) return e;
    if (!ToNumber(w[1], a) || !ToNumber(w[2], b)) return "'" + op + "' needs two plain decimal numbers X Y";
    // Canvas coordinates far past any screen are a mistake, and past a float's range undefined.
    if (std::fabs(a) > kMaxCoordinate || std::fabs(b) > kMaxCoordinate) {
      return "'" + op + "' takes coordinates from -1000000 to 1000000";
    }
    cmd.kind = op == "down" ? ScriptCommand::Kind::Down : ScriptCommand::Kind::Move;
    cmd.x = static_cast<float>(a);
    cmd.y = static_cast<float>(b);
  } else if (op == "up") {
    if (auto e = argc(0)) return e;
    cmd.kind = ScriptCommand::Kind::Up;
  } else if (op == "dump") {
    if (auto e = argc(1)) return e;
    cmd.kind = ScriptCommand::Kind::Dump;
    cmd.text = w[1];
  } else {
    return "unknown command " + TextCodec::Quote(op);
  }
  return std::nullopt;
}
}  // namespace

ScriptParseResult ParseScript(const std::string& rawText, const std::string& fileName) {
  ScriptParseResult result;
  // A UTF-8 byte-order mark (editors add one) is no part of the first command, and a line may
  // end in CR LF, LF or CR alone.
  std::string text = rawText.rfind("\xEF\xBB\xBF", 0) == 0 ? rawText.substr(3) : rawText;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') continue;
    if (i + 1 < text.size() && text[i + 1] == '\n') {
      text.erase(i, 1);
    } else {
      text[i] = '\n';
    }
  }
  std::istringstream in(text);
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    // Blank means only white space, the same white space that separates words.
    size_t first = line.find_first_not_of(" \t\r\v\f");
    if (first == std::string::npos || line[first] == '#') continue;
    ScriptCommand cmd;
    cmd.kind = ScriptCommand::Kind::Up;
    cmd.line = lineNo;
    if (auto error = ParseLine(line.substr(first), cmd)) {
      result.error = fileName + ":" + std::to_string(lineNo) + ": " + *error;
      result.commands.clear();
      return result;
    }
    result.commands.push_back(cmd);
  }
  return result;
}

ScriptParseResult LoadScript(const std::string& path) {
  std::string text;
  try {
    // A folder or anything unreadable is an error, never an empty script.
    text = engine::Files::ReadBytes(path);
  } catch (const engine::FileError& e) {
    ScriptParseResult r;
    r.error = path + ": cannot read the script: " + e.Cause();
    return r;
  }
  return ParseScript(text, path);
}
