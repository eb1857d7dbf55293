/*
 * Lists, reads and writes single entries of the preferences store from the command line.
 * RunPrefsCommand picks the action by its word and argument count and turns store errors into a
 * message and an exit code. Reading goes through OpenForReading and leaves the store untouched,
 * while Set checks everything it was given before it opens the store for writing.
 */
#include "app/PrefsCommand.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "app/Options.h"
#include "engine/io/Preferences.h"
#include "engine/io/TextCodec.h"

namespace {

constexpr int kExitOk = 0;
// For a well-formed command that could not be carried out: a key that is not set, or an error from
// the store.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage = "usage: runner prefs list | get KEY | set KEY VALUE int|float";

// Returns the exit code, so a caller can report and leave in one statement.
int Usage(std::ostream& err, const std::string& problem = {}) {
  if (!problem.empty()) err << "prefs: " << problem << "\n";
  err << kUsage << "\n";
  return kExitUsage;
}

// Nine significant digits are enough for any float to read back to the same value.
std::string FormatFloat(float value) {
  char buffer[32];
  // As an example, the float nearest to 0.1 prints as 0.100000001 and 1.5 stays 1.5.
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
  return buffer;
}

std::string FormatValue(const engine::Preferences::Entry& entry) {
  return entry.isFloat ? FormatFloat(entry.floatValue) : std::to_string(entry.intValue);
}

void PrintEntry(std::ostream& out, const engine::Preferences::Entry& entry) {
  out << entry.key << (entry.isFloat ? " float " : " int ") << FormatValue(entry) << "\n";
}

// The whole text must be the number; from_chars takes no spaces and no leading '+'.
template <typename T>
std::optional<T> ParseWhole(const std::string& text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // Text left over, as in 12abc, and a number outside the type's range, as 2147483648 for an int,
  // both give no value.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<engine::Preferences::Entry> FindEntry(const engine::Preferences& prefs,
                                                    const std::string& key) {
  for (auto& entry : prefs.List()) {
    if (entry.key == key) return entry;
  }
  return std::nullopt;
}

// Reads open the store read-only, so they never create, initialise or change a file; a missing
// file simply has no keys.
std::unique_ptr<engine::Preferences> OpenForReading(const std::string& prefsPath) {
  std::error_code error;
  // Only a missing file counts as an empty store. With the error code overload other trouble does
  // not throw here and is left to the open below.
  if (std::filesystem::status(prefsPath, error).type() == std::filesystem::file_type::not_found)
    return nullptr;
  return engine::Preferences::OpenReadOnly(prefsPath);
}

int List(const std::string& prefsPath, std::ostream& out) {
  auto prefs = OpenForReading(prefsPath);
  // No store means no lines and success, whereas Get reports a failure for a key it cannot find.
  if (!prefs) return kExitOk;
  for (const auto& entry : prefs->List()) PrintEntry(out, entry);
  return kExitOk;
}

// Prints the value alone, so a script can use the output as it is.
int Get(const std::string& key, const std::string& prefsPath, std::ostream& out, std::ostream& err) {
  std::optional<engine::Preferences::Entry> entry;
  // The entry is kept by value, because the store object is gone when this statement ends.
  if (auto prefs = OpenForReading(prefsPath)) entry = FindEntry(*prefs, key);
  if (!entry) {
    err << "prefs: " << engine::TextCodec::Quote(key) << " is not set (reads 0)\n";
    return kExitFailed;
  }
  out << FormatValue(*entry) << "\n";
  return kExitOk;
}

int Set(const std::vector<std::string>& args, const std::string& prefsPath, std::ostream& out,
        std::ostream& err) {
  // The caller has checked that there are four arguments; args[0] is the verb itself.
  const std::string& key = args[1];
  const std::string& text = args[2];
  const std::string& type = args[3];
  using engine::TextCodec;
  if (key.empty() || !TextCodec::IsValidUtf8(key)) {
    return Usage(err, "the key " + TextCodec::Quote(key) + " is not a key: keys are non-empty UTF-8 text");
  }
  // A type that is neither int nor float starts out marked as an int, but the last branch returns
  // before the entry is used.
  engine::Preferences::Entry entry{key, type == "float", 0, 0.0f};
  if (type == "int") {
    auto value = ParseWhole<int>(text);
    if (!value) return Usage(err, TextCodec::Quote(text) + " is not an int");
    entry.intValue = *value;
  } else if (type == "float") {
    // Plain decimals only, as everywhere else numbers are read: no exponent, no hex, no sign but '-'.
    double plain = 0;
    // The first parse only checks the form. The text is then read again directly as a float, which
    // also refuses a number that fits a double but not a float, such as a 1 followed by 39 zeros.
    auto value = ParsePlainDecimal(text, plain) ? ParseWhole<float>(text) : std::nullopt;
    if (!value || !std::isfinite(*value)) {
      return Usage(
          err, TextCodec::Quote(text) + " is not a finite float written as a plain decimal (like 1.5 or -2)");
    }
    entry.floatValue = *value;
  } else {
    return Usage(err, "type must be int or float, not " + TextCodec::Quote(type));
  }
  // Opened only now, so a mistyped key, value or type never reaches the store.
  auto prefs = engine::Preferences::Open(prefsPath);
  if (entry.isFloat) {
    prefs->SetFloat(key, entry.floatValue);
  } else {
    prefs->SetInt(key, entry.intValue);
  }
  // Shows the value as it was parsed, in the form that list uses, so rounding to a float is
  // visible at once.
  PrintEntry(out, entry);
  return kExitOk;
}

}  // namespace

// A missing command, an unknown one and a wrong argument count all end in the usage text and exit
// code 2.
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
  // A known verb gets here only if its argument count matched none of the cases above.
  if (verb == "list" || verb == "get" || verb == "set")
    return Usage(err, "wrong number of arguments for " + verb);
  return Usage(err, "unknown command " + engine::TextCodec::Quote(verb));
}
