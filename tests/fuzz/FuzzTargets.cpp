// The fuzz entry points: each reads the bytes the way the game reads its files and arguments,
// and checks the promises the reader makes about what it accepts.

#include "tests/fuzz/FuzzTargets.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>

#include "app/Options.h"
#include "app/Script.h"
#include "engine/io/Json.h"
#include "engine/io/Preferences.h"
#include "engine/io/TextCodec.h"
#include "game/track/FileSystem.h"
#include "game/track/ReadJSON.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Broken(const char* promise) {
  std::fprintf(stderr, "fuzz: broken promise: %s\n", promise);
  std::abort();
}

void Expect(bool holds, const char* promise) {
  if (!holds) Broken(promise);
}

std::string Bytes(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A scratch folder of this process, removed when it ends.
const fs::path& Scratch() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "runner-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) Broken("a scratch folder can be made");
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Scratch(), ignored);
    });
    return fs::path(pattern);
  }();
  return folder;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Broken("the scratch file can be written");
}

// Parsed values survive a dump and a parse unchanged, and reading them never recurses too deep.
void Json(const uint8_t* data, size_t size) {
  engine::JsonValue value;
  try {
    value = engine::JsonValue::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const engine::JsonError&) {
    return;
  }
  std::string text = value.Dump();
  Expect(engine::JsonValue::Parse(text) == value, "a parsed value dumps to text that parses back equal");
  engine::JsonValue copy = value;
  Expect(copy == value, "a copy equals its original");
  for (const std::string& key : value.Keys()) (void)value.Get(key).Dump(2);
  for (size_t i = 0; i < value.Size() && value.IsArray(); ++i) (void)value.At(i).Type();
}

// Any file either loads as a whole record or throws FileSystemError naming the file.
void LevelFile(const uint8_t* data, size_t size) {
  fs::path path = Scratch() / "Level00000.json";
  WriteFile(path, Bytes(data, size));
  try {
    std::optional<ReadJSON::LevelData> level = FileSystem::Load<ReadJSON::LevelData>(path.string());
    if (level) {
      FileSystem::Save((Scratch() / "saved.json").string(), *level);
      Expect(FileSystem::Load<ReadJSON::LevelData>((Scratch() / "saved.json").string()) == level,
             "a loaded level saves and loads back equal");
    }
  } catch (const FileSystemError& e) {
    Expect(e.Path() == path.string(), "a level file error names the file");
  }
}

// A script parses into commands within the game-time limit, or into an error that quotes
// little and nothing unprintable.
void Script(const uint8_t* data, size_t size) {
  ScriptParseResult result = ParseScript(Bytes(data, size), "fuzz.txt");
  if (result.error) {
    Expect(result.commands.empty(), "a failed parse gives no commands");
    Expect(result.error->size() < 400, "an error quotes only a short piece of the line");
    for (unsigned char c : *result.error) Expect(c >= 0x20 && c < 0x7F, "an error is printable text");
    return;
  }
  for (const ScriptCommand& cmd : result.commands) {
    Expect(std::isfinite(cmd.number) && cmd.number >= 0, "script numbers are finite and not negative");
    if (cmd.kind == ScriptCommand::Kind::Wait)
      Expect(cmd.number <= kMaxGameSeconds, "a wait is within the limit");
    if (cmd.kind == ScriptCommand::Kind::Frames) {
      Expect(cmd.number <= kMaxGameSeconds * 60 && cmd.number == std::floor(cmd.number),
             "a frame count is whole and within the limit");
    }
    Expect(std::isfinite(cmd.x) && std::isfinite(cmd.y), "finger coordinates are finite");
  }
}

// Arguments are the input split at NUL bytes. Accepted options hold values within their limits.
void CommandLine(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string bytes = Bytes(data, size);
  for (size_t start = 0; start <= bytes.size();) {
    size_t end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    args.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  Options options;
  if (std::optional<std::string> error = ParseOptions(args, options)) {
    for (unsigned char c : *error) Expect(c >= 0x20 && c < 0x7F, "an option error is printable text");
    return;
  }
  if (options.seconds) {
    Expect(*options.seconds >= 0 && *options.seconds <= kMaxGameSeconds, "--seconds is within the limit");
  }
  Expect(options.measureFrames >= 0 && options.measureFrames <= 1000000,
         "--measure-frames is within its range");
}

// A file of any bytes is refused untouched or opened as a working store; a read-only open
// never changes it.
void PreferencesFile(const uint8_t* data, size_t size) {
  fs::path path = Scratch() / "prefs.db";
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path.string() + suffix, ignored);
  std::string bytes = Bytes(data, size);
  WriteFile(path, bytes);
  try {
    auto prefs = engine::Preferences::OpenReadOnly(path.string());
    for (const auto& entry : prefs->List()) (void)prefs->Has(entry.key);
  } catch (const engine::PreferencesError&) {
  }
  std::ifstream in(path, std::ios::binary);
  Expect(std::string(std::istreambuf_iterator<char>(in), {}) == bytes, "a read-only open changes nothing");
  try {
    auto prefs = engine::Preferences::Open(path.string());
    prefs->SetInt("Level", 7);
    prefs->Batch([&] { prefs->SetFloat("HsMultiplier", 0.5f); });
    Expect(prefs->GetInt("Level") == 7 && prefs->GetFloat("HsMultiplier") == 0.5f,
           "an opened store keeps writes");
  } catch (const engine::PreferencesError&) {
  }
}

}  // namespace

const std::vector<Target>& Targets() {
  static const std::vector<Target> targets{{"json", &Json},
                                           {"level_file", &LevelFile},
                                           {"script", &Script},
                                           {"command_line", &CommandLine},
                                           {"preferences", &PreferencesFile}};
  return targets;
}

const Target* FindTarget(const std::string& name) {
  for (const Target& target : Targets()) {
    if (name == target.name) return &target;
  }
  return nullptr;
}

}  // namespace fuzz
