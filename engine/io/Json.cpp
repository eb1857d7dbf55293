#include "engine/io/Json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

using Ordered = nlohmann::ordered_json;

struct JsonValue::Impl {
  Ordered json;
};

namespace {

const Ordered& NullJson() {
  static const Ordered null;
  return null;
}

std::string TypeName(const Ordered& json) { return json.type_name(); }

JsonError WrongType(const Ordered& json, const char* wanted) {
  return JsonError("JSON value is " + TypeName(json) + ", expected " + wanted);
}

// Shortest decimal that reads back as the same float, widened to double.
double WidenFloat(float value) {
  if (!std::isfinite(value)) return value;
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  double widened = value;
  if (ec == std::errc()) std::from_chars(buffer, end, widened);
  return widened;
}

}  // namespace

JsonValue::JsonValue() = default;
JsonValue::JsonValue(bool value) : impl_(new Impl{Ordered(value)}) {}
JsonValue::JsonValue(float value) : impl_(new Impl{Ordered(WidenFloat(value))}) {}
JsonValue::JsonValue(double value) : impl_(new Impl{Ordered(value)}) {}
JsonValue::JsonValue(const char* value) : impl_(new Impl{Ordered(value ? value : "")}) {}
JsonValue::JsonValue(std::string_view value) : impl_(new Impl{Ordered(std::string(value))}) {}

JsonValue::JsonValue(const JsonValue& other)
    : impl_(other.impl_ ? new Impl{other.impl_->json} : nullptr) {}
JsonValue::JsonValue(JsonValue&& other) noexcept = default;
JsonValue& JsonValue::operator=(const JsonValue& other) {
  if (this != &other) impl_.reset(other.impl_ ? new Impl{other.impl_->json} : nullptr);
  return *this;
}
JsonValue& JsonValue::operator=(JsonValue&& other) noexcept = default;
JsonValue::~JsonValue() = default;

JsonValue JsonValue::FromSigned(int64_t value) {
  JsonValue result;
  result.impl_.reset(new Impl{Ordered(value)});
  return result;
}

JsonValue JsonValue::FromUnsigned(uint64_t value) {
  JsonValue result;
  result.impl_.reset(new Impl{Ordered(value)});
  return result;
}

JsonValue JsonValue::Object() {
  JsonValue result;
  result.impl_.reset(new Impl{Ordered::object()});
  return result;
}

JsonValue JsonValue::Array() {
  JsonValue result;
  result.impl_.reset(new Impl{Ordered::array()});
  return result;
}

JsonValue JsonValue::Parse(std::string_view text) {
  JsonValue result;
  try {
    result.impl_.reset(new Impl{Ordered::parse(text.begin(), text.end())});
  } catch (const Ordered::parse_error& e) {
    throw JsonError(e.what(), static_cast<long long>(e.byte));
  } catch (const Ordered::exception& e) {
    throw JsonError(e.what());
  }
  return result;
}

std::string JsonValue::Dump(int indent) const {
  const Ordered& json = impl_ ? impl_->json : NullJson();
  try {
    return json.dump(indent);
  } catch (const Ordered::exception& e) {
    throw JsonError(e.what());
  }
}

JsonType JsonValue::Type() const {
  if (!impl_) return JsonType::Null;
  switch (impl_->json.type()) {
    case Ordered::value_t::boolean: return JsonType::Bool;
    case Ordered::value_t::number_integer:
    case Ordered::value_t::number_unsigned: return JsonType::Integer;
    case Ordered::value_t::number_float: return JsonType::Float;
    case Ordered::value_t::string: return JsonType::String;
    case Ordered::value_t::array: return JsonType::Array;
    case Ordered::value_t::object: return JsonType::Object;
    default: return JsonType::Null;
  }
}

int64_t JsonValue::AsInt64() const {
  const Ordered& json = impl_ ? impl_->json : NullJson();
  if (json.is_number_integer() && !json.is_number_unsigned()) return json.get<int64_t>();
  if (json.is_number_unsigned()) {
    uint64_t value = json.get<uint64_t>();
    if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      throw JsonError("JSON number " + json.dump() + " does not fit a 64-bit integer");
    }
    return static_cast<int64_t>(value);
  }
  if (json.is_number_float()) {
    double value = json.get<double>();
    // 2^63 as a double: anything at or past it does not convert.
    if (value != std::trunc(value) || value < -9223372036854775808.0 || value >= 9223372036854775808.0) {
      throw JsonError("JSON number " + json.dump() + " is not an integer");
    }
    return static_cast<int64_t>(value);
  }
  throw WrongType(json, "an integer");
}

int JsonValue::AsInt() const {
  int64_t value = AsInt64();
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    throw JsonError("JSON number " + std::to_string(value) + " does not fit a 32-bit integer");
  }
  return static_cast<int>(value);
}

double JsonValue::AsDouble() const {
  const Ordered& json = impl_ ? impl_->json : NullJson();
  if (!json.is_number()) throw WrongType(json, "a number");
  return json.get<double>();
}

bool JsonValue::AsBool() const {
  const Ordered& json = impl_ ? impl_->json : NullJson();
  if (!json.is_boolean()) throw WrongType(json, "a boolean");
  return json.get<bool>();
}

std::string JsonValue::AsString() const {
  const Ordered& json = impl_ ? impl_->json : NullJson();
  if (!json.is_string()) throw WrongType(json, "a string");
  return json.get<std::string>();
}

bool JsonValue::Has(std::string_view key) const {
  return impl_ && impl_->json.is_object() && impl_->json.contains(key);
}

JsonValue JsonValue::Get(std::string_view key) const {
  JsonValue result;
  if (!Has(key)) return result;
  result.impl_.reset(new Impl{impl_->json.find(key).value()});
  return result;
}

JsonValue& JsonValue::Set(std::string_view key, JsonValue value) {
  if (!impl_) impl_.reset(new Impl{Ordered::object()});
  if (!impl_->json.is_object()) throw WrongType(impl_->json, "an object to set a member on");
  Ordered& slot = impl_->json[std::string(key)];
  slot = value.impl_ ? std::move(value.impl_->json) : Ordered();
  return *this;
}

std::vector<std::string> JsonValue::Keys() const {
  std::vector<std::string> keys;
  if (!impl_ || !impl_->json.is_object()) return keys;
  keys.reserve(impl_->json.size());
  for (const auto& item : impl_->json.items()) keys.push_back(item.key());
  return keys;
}

template <class T>
bool JsonValue::TryGetAs(std::string_view key, T& out, T (JsonValue::*read)() const) const {
  if (!Has(key)) return false;
  JsonValue member;
  member.impl_.reset(new Impl{impl_->json.find(key).value()});
  try {
    out = (member.*read)();
  } catch (const JsonError& e) {
    throw JsonError("member \"" + std::string(key) + "\": " + e.what());
  }
  return true;
}

bool JsonValue::TryGet(std::string_view key, int& out) const { return TryGetAs(key, out, &JsonValue::AsInt); }
bool JsonValue::TryGet(std::string_view key, int64_t& out) const {
  return TryGetAs(key, out, &JsonValue::AsInt64);
}
bool JsonValue::TryGet(std::string_view key, float& out) const {
  return TryGetAs(key, out, &JsonValue::AsFloat);
}
bool JsonValue::TryGet(std::string_view key, double& out) const {
  return TryGetAs(key, out, &JsonValue::AsDouble);
}
bool JsonValue::TryGet(std::string_view key, bool& out) const { return TryGetAs(key, out, &JsonValue::AsBool); }
bool JsonValue::TryGet(std::string_view key, std::string& out) const {
  return TryGetAs(key, out, &JsonValue::AsString);
}

bool JsonValue::TryGet(std::string_view key, std::vector<int>& out) const {
  if (!Has(key)) return false;
  JsonValue array = Get(key);
  if (!array.IsArray()) {
    throw JsonError("member \"" + std::string(key) + "\": " + WrongType(array.impl_->json, "an array").what());
  }
  std::vector<int> values;
  values.reserve(array.Size());
  for (std::size_t i = 0; i < array.Size(); ++i) {
    try {
      values.push_back(array.At(i).AsInt());
    } catch (const JsonError& e) {
      throw JsonError("member \"" + std::string(key) + "\"[" + std::to_string(i) + "]: " + e.what());
    }
  }
  out = std::move(values);
  return true;
}

JsonValue& JsonValue::Push(JsonValue value) {
  if (!impl_) impl_.reset(new Impl{Ordered::array()});
  if (!impl_->json.is_array()) throw WrongType(impl_->json, "an array to push onto");
  impl_->json.push_back(value.impl_ ? std::move(value.impl_->json) : Ordered());
  return *this;
}

JsonValue JsonValue::At(std::size_t index) const {
  const Ordered& json = impl_ ? impl_->json : NullJson();
  if (!json.is_array()) throw WrongType(json, "an array");
  if (index >= json.size()) {
    throw JsonError("JSON array index " + std::to_string(index) + " out of range (size " +
                    std::to_string(json.size()) + ")");
  }
  JsonValue result;
  result.impl_.reset(new Impl{json[index]});
  return result;
}

std::size_t JsonValue::Size() const {
  if (!impl_ || !(impl_->json.is_array() || impl_->json.is_object())) return 0;
  return impl_->json.size();
}

bool JsonValue::operator==(const JsonValue& other) const {
  const Ordered& a = impl_ ? impl_->json : NullJson();
  const Ordered& b = other.impl_ ? other.impl_->json : NullJson();
  return a == b;
}

}  // namespace engine
