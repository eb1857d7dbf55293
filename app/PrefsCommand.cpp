#include "app/PrefsCommand.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/io/Preferences.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage = "usage: runner prefs list | get KEY | set KEY VALUE int|float";

int Usage(std::ostream& err, const std::string& problem = {}) {
  if (!problem.empty()) err << "prefs: " << problem << "\n";
  err << kUsage << "\n";
  return kExitUsage;
}

// Nine significant digits are enough for any float to read back to the same value.
std::string FormatFloat(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
  return buffer;
}

void PrintEntry(std::ostream& out, const engine::Preferences::Entry& entry) {
  out << entry.key << (entry.isFloat ? " float " : " int ")
      << (entry.isFloat ? FormatFloat(entry.floatValue) : std::to_string(entry.intValue)) << "\n";
}

// The whole text must be the number; from_chars takes no spaces and no leading '+'.
template <typename T>
std::optional<T> ParseWhole(const std::string& text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<engine::Preferences::Entry> FindEntry(const engine::Preferences& prefs, const std::string& key) {
  for (auto& entry : prefs.List()) {
    if (entry.key == key) return entry;
  }
  return std::nullopt;
}

// Reading never creates a database: a missing file simply has no keys.
bool DatabaseExists(const std::string& prefsPath) {
  std::error_code error;
  return std::filesystem::exists(prefsPath, error) || error;
}

int List(const std::string& prefsPath, std::ostream& out) {
  if (!DatabaseExists(prefsPath)) return kExitOk;
  auto prefs = engine::Preferences::Open(prefsPath);
  for (const auto& entry : prefs->List()) PrintEntry(out, entry);
  return kExitOk;
}

int Get(const std::string& key, const std::string& prefsPath, std::ostream& out, std::ostream& err) {
  std::optional<engine::Preferences::Entry> entry;
  if (DatabaseExists(prefsPath)) entry = FindEntry(*engine::Preferences::Open(prefsPath), key);
  if (!entry) {
    err << key << " is not set (reads 0)\n";
    return kExitFailed;
  }
  PrintEntry(out, *entry);
  return kExitOk;
}

int Set(const std::vector<std::string>& args, const std::string& prefsPath, std::ostream& out,
        std::ostream& err) {
  const std::string& key = args[1];
  const std::string& text = args[2];
  const std::string& type = args[3];
  engine::Preferences::Entry entry{key, type == "float", 0, 0.0f};
  if (type == "int") {
    auto value = ParseWhole<int>(text);
    if (!value) return Usage(err, "'" + text + "' is not an int");
    entry.intValue = *value;
  } else if (type == "float") {
    auto value = ParseWhole<float>(text);
    if (!value || !std::isfinite(*value)) return Usage(err, "'" + text + "' is not a finite float");
    entry.floatValue = *value;
  } else {
    return Usage(err, "type must be int or float, not '" + type + "'");
  }
  auto prefs = engine::Preferences::Open(prefsPath);
  if (entry.isFloat) {
    prefs->SetFloat(key, entry.floatValue);
  } else {
    prefs->SetInt(key, entry.intValue);
  }
  PrintEntry(out, entry);
  return kExitOk;
}

}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args, const std::string& prefsPath, std::ostream& out,
                    std::ostream& err) {
  if (args.empty()) return Usage(err);
  const std::string& verb = args[0];
  try {
    if (verb == "list" && args.size() == 1) return List(prefsPath, out);
    if (verb == "get" && args.size() == 2) return Get(args[1], prefsPath, out, err);
    if (verb == "set" && args.size() == 4) return Set(args, prefsPath, out, err);
  } catch (const engine::PreferencesError& error) {
    err << "prefs: " << error.what() << "\n";
    return kExitFailed;
  }
  if (verb == "list" || verb == "get" || verb == "set") return Usage(err, "wrong number of arguments for " + verb);
  return Usage(err, "unknown command '" + verb + "'");
}
