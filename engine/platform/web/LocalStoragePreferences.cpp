// The preferences in the browser: the same typed store as on the desktop, kept in the page's
// local storage, which outlives reloads and closed tabs. Each value is one storage item named
// "<store path>/<key>" holding "int:<value>" or "float:<value>"; a write is handed to the
// browser before it returns. Items that do not read as either kind count as absent.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "engine/io/Preferences.h"

// The JavaScript in this file is not C++: the formatter would break it.
// clang-format off

namespace engine {

namespace {

EM_JS(int, runner_storage_available, (), {
  try {
    var probe = "runner-storage-probe";
    localStorage.setItem(probe, "1");
    localStorage.removeItem(probe);
    return 1;
  } catch (e) {
    return 0;
  }
});

// The item's text in memory the caller frees, or 0 when there is none.
EM_JS(char*, runner_storage_get, (const char* name), {
  var value;
  try {
    value = localStorage.getItem(UTF8ToString(name));
  } catch (e) {
    value = null;
  }
  if (value === null) return 0;
  var size = lengthBytesUTF8(value) + 1;
  var text = _malloc(size);
  stringToUTF8(value, text, size);
  return text;
});

EM_JS(int, runner_storage_set, (const char* name, const char* value), {
  try {
    localStorage.setItem(UTF8ToString(name), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;  // storage full or switched off
  }
});

EM_JS(void, runner_storage_remove, (const char* name), {
  try {
    localStorage.removeItem(UTF8ToString(name));
  } catch (e) {
  }
});

// The names of every item that starts with `prefix`, as a JSON array the caller frees.
EM_JS(char*, runner_storage_names, (const char* prefix), {
  var start = UTF8ToString(prefix);
  var names = [];
  try {
    for (var i = 0; i < localStorage.length; i++) {
      var name = localStorage.key(i);
      if (name !== null && name.startsWith(start)) names.push(name);
    }
  } catch (e) {
  }
  var json = JSON.stringify(names);
  var size = lengthBytesUTF8(json) + 1;
  var text = _malloc(size);
  stringToUTF8(json, text, size);
  return text;
});

struct Stored {
  bool isFloat = false;
  int intValue = 0;
  float floatValue = 0.0f;
};

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw PreferencesError("preferences '" + path + "' in the browser's storage: " + what);
}

std::optional<std::string> ReadItem(const std::string& name) {
  char* text = runner_storage_get(name.c_str());
  if (!text) return std::nullopt;
  std::string value(text);
  std::free(text);
  return value;
}

std::string Encode(const Stored& value) {
  if (!value.isFloat) return "int:" + std::to_string(value.intValue);
  // Nine significant digits bring every float back exactly.
  char text[48];
  std::snprintf(text, sizeof text, "float:%.9g", static_cast<double>(value.floatValue));
  return text;
}

std::optional<Stored> Decode(const std::string& text) {
  auto body = [&](const char* kind) -> std::optional<std::string> {
    std::string head = std::string(kind) + ":";
    if (text.compare(0, head.size(), head) != 0 || text.size() == head.size()) return std::nullopt;
    return text.substr(head.size());
  };
  // Only what Encode writes: no spaces, no '+', no hexadecimal.
  auto plain = [](const std::string& digits, const char* allowed) {
    bool leads = digits[0] == '-' || (digits[0] >= '0' && digits[0] <= '9') || digits[0] == 'i';
    return leads && digits.find_first_not_of(allowed) == std::string::npos;
  };
  if (auto digits = body("int")) {
    if (!plain(*digits, "-0123456789")) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(digits->c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return Stored{false, static_cast<int>(value), 0.0f};
  }
  if (auto digits = body("float")) {
    if (!plain(*digits, "-+.0123456789einf")) return std::nullopt;
    char* end = nullptr;
    float value = std::strtof(digits->c_str(), &end);
    if (*end != '\0' || std::isnan(value)) return std::nullopt;
    return Stored{true, 0, value};
  }
  return std::nullopt;
}

// True for well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                    : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return false;
    }
    if (length > 1) {
      unsigned char second = byte(i + 1);
      if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
          (lead == 0xF4 && second > 0x8F)) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

}  // namespace

struct Preferences::Impl {
  std::string path;
  bool readOnly = false;
  // Writes of the open batches, the innermost last; reads see them before the storage.
  std::vector<std::map<std::string, Stored>> batches;

  std::string ItemName(const std::string& key) const { return path + "/" + key; }

  std::optional<Stored> Read(const std::string& key) const {
    for (auto it = batches.rbegin(); it != batches.rend(); ++it) {
      auto found = it->find(key);
      if (found != it->end()) return found->second;
    }
    std::optional<std::string> text = ReadItem(ItemName(key));
    return text ? Decode(*text) : std::nullopt;
  }

  void Write(const std::string& key, const Stored& value) {
    if (readOnly) Fail(path, "cannot write '" + key + "': opened for reading only");
    // Storage item names are text: a key must be one.
    if (key.empty()) Fail(path, "cannot write an empty key");
    if (!IsUtf8(key)) Fail(path, "cannot write a key that is not UTF-8 text");
    if (!batches.empty()) {
      batches.back()[key] = value;
      return;
    }
    if (!runner_storage_set(ItemName(key).c_str(), Encode(value).c_str())) {
      Fail(path, "cannot write '" + key + "': the storage is full or switched off");
    }
  }

  // Stores every write of a finished outermost batch, or none of them.
  void Commit(const std::map<std::string, Stored>& writes) {
    std::vector<std::pair<std::string, std::optional<std::string>>> before;
    for (const auto& [key, value] : writes) {
      std::string name = ItemName(key);
      before.emplace_back(name, ReadItem(name));
      if (runner_storage_set(name.c_str(), Encode(value).c_str())) continue;
      for (const auto& [written, old] : before) {
        if (old) {
          runner_storage_set(written.c_str(), old->c_str());
        } else {
          runner_storage_remove(written.c_str());
        }
      }
      Fail(path, "cannot commit a batch of writes: the storage is full or switched off");
    }
  }
};

Preferences::Preferences(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Preferences::~Preferences() = default;

std::unique_ptr<Preferences> Preferences::Open(const std::string& path) {
  if (path.empty()) throw PreferencesError("preferences: empty path");
  if (!runner_storage_available()) Fail(path, "the browser's local storage is not available");
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  return std::unique_ptr<Preferences>(new Preferences(std::move(impl)));
}

std::unique_ptr<Preferences> Preferences::OpenReadOnly(const std::string& path) {
  std::unique_ptr<Preferences> prefs = Open(path);
  prefs->impl_->readOnly = true;
  return prefs;
}

std::string Preferences::DefaultPath(const std::string& userDataFolder) { return userDataFolder + "/prefs.db"; }

int Preferences::GetInt(const std::string& key) const {
  std::optional<Stored> value = impl_->Read(key);
  return value && !value->isFloat ? value->intValue : 0;
}

float Preferences::GetFloat(const std::string& key) const {
  std::optional<Stored> value = impl_->Read(key);
  return value && value->isFloat ? value->floatValue : 0.0f;
}

void Preferences::SetInt(const std::string& key, int value) { impl_->Write(key, Stored{false, value, 0.0f}); }

void Preferences::SetFloat(const std::string& key, float value) {
  if (std::isnan(value)) Fail(impl_->path, "cannot write '" + key + "': NaN is not a storable value");
  impl_->Write(key, Stored{true, 0, value});
}

void Preferences::Batch(const std::function<void()>& writes) {
  impl_->batches.emplace_back();
  try {
    writes();
  } catch (...) {
    impl_->batches.pop_back();
    throw;
  }
  std::map<std::string, Stored> done = std::move(impl_->batches.back());
  impl_->batches.pop_back();
  if (!impl_->batches.empty()) {
    // A nested batch joins the outer one.
    for (auto& [key, value] : done) impl_->batches.back()[key] = value;
    return;
  }
  impl_->Commit(done);
}

std::vector<Preferences::Entry> Preferences::List() const {
  std::string prefix = impl_->path + "/";
  char* text = runner_storage_names(prefix.c_str());
  nlohmann::json names = nlohmann::json::parse(text ? text : "[]", nullptr, false);
  std::free(text);
  std::map<std::string, Stored> found;  // std::string orders by bytes
  if (names.is_array()) {
    for (const auto& name : names) {
      if (!name.is_string()) continue;
      std::string key = name.get<std::string>().substr(prefix.size());
      if (std::optional<Stored> value = impl_->Read(key)) found[key] = *value;
    }
  }
  for (const auto& batch : impl_->batches) {
    for (const auto& [key, value] : batch) found[key] = value;
  }
  std::vector<Entry> entries;
  for (const auto& [key, value] : found) entries.push_back({key, value.isFloat, value.intValue, value.floatValue});
  return entries;
}

bool Preferences::Has(const std::string& key) const { return impl_->Read(key).has_value(); }

const std::string& Preferences::Path() const { return impl_->path; }

}  // namespace engine
// clang-format on
