#pragma once
// A small JSON value for records and state dumps. Objects keep their keys in insertion order,
// so Dump writes members in the order they were set and a parsed file keeps its own order.
// Values behave as independent copies, but a copy or a child read (Get, At, TryGet) shares the
// tree it came from and copies nothing until one of them is changed; building nests by moving
// children in (Set, Push). Nesting is limited to kMaxDepth levels, so no operation recurses deeper.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Malformed text, a read of the wrong type, or an out-of-range number.
class JsonError : public std::runtime_error {
 public:
  // position: byte offset into the parsed text where parsing failed, or -1 when not a parse error.
  explicit JsonError(const std::string& message, long long position = -1)
      : std::runtime_error(message), position_(position) {}
  long long Position() const { return position_; }

 private:
  long long position_;
};

enum class JsonType { Null, Bool, Integer, Float, String, Array, Object };

class JsonValue {
 public:
  JsonValue();  // null
  JsonValue(std::nullptr_t) : JsonValue() {}
  JsonValue(bool value);
  template <std::integral T>
  requires(!std::same_as<T, bool>) JsonValue(T value) : JsonValue(FromInteger(value)) {}
  // Floats are stored as their shortest decimal form, so 0.1f dumps as 0.1.
  JsonValue(float value);
  JsonValue(double value);
  JsonValue(const char* value);
  JsonValue(std::string_view value);
  JsonValue(const std::string& value) : JsonValue(std::string_view(value)) {}

  JsonValue(const JsonValue& other);
  JsonValue(JsonValue&& other) noexcept;
  JsonValue& operator=(const JsonValue& other);
  JsonValue& operator=(JsonValue&& other) noexcept;
  ~JsonValue();

  static JsonValue Object();
  static JsonValue Array();
  template <class T>
  static JsonValue ArrayOf(const std::vector<T>& items) {
    JsonValue array = Array();
    for (const T& item : items) array.Push(JsonValue(item));
    return array;
  }

  // Deepest nesting of arrays and objects that Parse accepts and Dump writes.
  static constexpr int kMaxDepth = 256;

  // Throws JsonError with the byte position and the cause: malformed text, nesting deeper than
  // kMaxDepth, or anything but whitespace after the value (a NUL byte included). A leading
  // UTF-8 BOM is skipped.
  static JsonValue Parse(std::string_view text);
  // Compact with indent < 0; otherwise pretty with that many spaces. Throws JsonError on invalid
  // UTF-8 and on nesting deeper than kMaxDepth.
  std::string Dump(int indent = -1) const;

  JsonType Type() const;
  bool IsNull() const { return Type() == JsonType::Null; }
  bool IsObject() const { return Type() == JsonType::Object; }
  bool IsArray() const { return Type() == JsonType::Array; }
  bool IsNumber() const { return Type() == JsonType::Integer || Type() == JsonType::Float; }
  bool IsString() const { return Type() == JsonType::String; }
  bool IsBool() const { return Type() == JsonType::Bool; }

  // Typed reads; each throws JsonError when the value has another type or does not fit.
  // AsInt accepts integral numbers only (3 or 3.0, not 3.5).
  int AsInt() const;
  int64_t AsInt64() const;
  double AsDouble() const;
  float AsFloat() const { return static_cast<float>(AsDouble()); }
  bool AsBool() const;
  std::string AsString() const;

  // Object members. Set turns a null value into an object and replaces an existing key in place.
  bool Has(std::string_view key) const;
  JsonValue Get(std::string_view key) const;  // null when absent; shares, never copies
  JsonValue& Set(std::string_view key, JsonValue value);
  std::vector<std::string> Keys() const;  // insertion order

  // Reads the member into `out` when present; returns false and leaves `out` alone when absent.
  // Throws JsonError naming the key when the member has the wrong type.
  bool TryGet(std::string_view key, int& out) const;
  bool TryGet(std::string_view key, int64_t& out) const;
  bool TryGet(std::string_view key, float& out) const;
  bool TryGet(std::string_view key, double& out) const;
  bool TryGet(std::string_view key, bool& out) const;
  bool TryGet(std::string_view key, std::string& out) const;
  bool TryGet(std::string_view key, std::vector<int>& out) const;

  // Arrays. Push turns a null value into an array. At throws JsonError when out of range.
  JsonValue& Push(JsonValue value);
  JsonValue At(std::size_t index) const;
  // Element count of an array or member count of an object; 0 for anything else.
  std::size_t Size() const;

  bool operator==(const JsonValue& other) const;

 private:
  struct Impl;
  static JsonValue FromInteger(std::signed_integral auto value) { return FromSigned(value); }
  static JsonValue FromInteger(std::unsigned_integral auto value) { return FromUnsigned(value); }
  static JsonValue FromSigned(int64_t value);
  static JsonValue FromUnsigned(uint64_t value);
  template <class T>
  bool TryGetAs(std::string_view key, T& out, T (JsonValue::*read)() const) const;

  // Makes this value the sole owner of a tree of its own before it is changed.
  void MakeUnique();

  // Null when the value is null; allocated on first write.
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
