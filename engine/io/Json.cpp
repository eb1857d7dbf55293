/*
 * Wraps the ordered tree of nlohmann::json in a value type whose handles share one tree until a
 * change. Copies and child reads take a new handle to the same root and point at a node inside it.
 * Set and Push first call MakeUnique, so a tree that another handle can see is not altered and
 * node pointers into it stay good. Parse screens the text before the library sees it, while
 * copying and dumping measure depth first, because those library steps recurse. Library exceptions
 * from parsing and dumping are turned into JsonError. An empty impl_ stands for null, and readers
 * substitute a static null node for it.
 */
#include "engine/io/Json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

using Ordered = nlohmann::ordered_json;

namespace {

// Deepest nesting of arrays and objects under `json` (a scalar is 0), walked without recursion;
// stops counting once past the limit.
int DepthOf(const Ordered& json) {
  struct Pending {
    const Ordered* node;
    int depth;
  };
  // The explicit stack takes the place of recursion, so even a tree past the limit can be
  // measured. For [[1],2] the root is pushed at 0 and counts as 1, its child [1] counts as 2, and
  // the numbers add nothing, giving 2. An empty array still counts as a level.
  std::vector<Pending> pending{{&json, 0}};
  int deepest = 0;
  while (!pending.empty()) {
    Pending next = pending.back();
    pending.pop_back();
    if (!next.node->is_structured()) continue;
    int depth = next.depth + 1;
    if (depth > deepest) deepest = depth;
    // A result past the limit only means "too deep": the walk stops there, so it is not the full
    // depth.
    if (deepest > JsonValue::kMaxDepth) return deepest;
    for (const auto& child : *next.node) pending.push_back({&child, depth});
  }
  return deepest;
}

// A copy of a node; refused when deeper than the limit, since copying recurses.
Ordered CopyOf(const Ordered& json) {
  if (DepthOf(json) > JsonValue::kMaxDepth) {
    throw JsonError("cannot copy a JSON value nested deeper than " + std::to_string(JsonValue::kMaxDepth) +
                    " levels");
  }
  return json;
}

// Order-sensitive equality (objects compare member by member in order), walked without recursion.
bool Equal(const Ordered& a, const Ordered& b) {
  std::vector<std::pair<const Ordered*, const Ordered*>> pending{{&a, &b}};
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    if (x->is_array() && y->is_array()) {
      if (x->size() != y->size()) return false;
      for (std::size_t i = 0; i < x->size(); ++i) pending.push_back({&(*x)[i], &(*y)[i]});
    } else if (x->is_object() && y->is_object()) {
      if (x->size() != y->size()) return false;
      // Walks both member lists in step, so {"a":1,"b":2} and {"b":2,"a":1} differ. The size check
      // above keeps j from running past its end.
      for (auto i = x->items().begin(), j = y->items().begin(); i != x->items().end(); ++i, ++j) {
        if (i.key() != j.key()) return false;
        pending.push_back({&i.value(), &j.value()});
      }
    } else if (x->is_structured() || y->is_structured() || !(*x == *y)) {
      // Reached for a container against anything of another kind, or for unequal scalars. Numbers
      // compare by value across their storage kinds, so 1 equals 1.0 although Type() tells them
      // apart.
      return false;
    }
  }
  return true;
}

}  // namespace

// A value is a node inside a tree that copies and child reads share; `node` points into `*root`.
struct JsonValue::Impl {
  // Must stay declared before node, whose initialiser reads root.get(). Holding the root also
  // keeps a child alive after the value it was read from is gone.
  std::shared_ptr<Ordered> root;
  Ordered* node;

  explicit Impl(Ordered value) : root(std::make_shared<Ordered>(std::move(value))), node(root.get()) {}
  Impl(std::shared_ptr<Ordered> tree, Ordered* at) : root(std::move(tree)), node(at) {}
  const Ordered& json() const { return *node; }
  // Both tests are needed. A child whose parent value has died may hold the last reference, yet
  // its node is only a part of the tree.
  bool OwnsWholeTree() const { return root.use_count() == 1 && node == root.get(); }
  // The node's content: moved out when this value alone owns the whole tree, copied otherwise.
  Ordered Take() { return OwnsWholeTree() ? std::move(*node) : CopyOf(*node); }
};

namespace {

const Ordered& NullJson() {
  static const Ordered null;
  return null;
}

std::string TypeName(const Ordered& json) { return json.type_name(); }

// Refuses text the parser must never see: nesting past the limit (reads, copies and writes of
// the result would recurse that deep) and NUL bytes, which would end the text early and hide
// whatever follows them.
void ScreenText(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\0') {
      throw JsonError("JSON text holds a NUL byte at byte " + std::to_string(i), static_cast<long long>(i));
    }
    if (inString) {
      // The byte after a backslash is skipped so that an escaped quote does not end the string.
      // Brackets inside strings are not counted.
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 256, a run of 257 opening brackets is refused at byte 256, reporting depth
      // 257.
      if (++depth > JsonValue::kMaxDepth) {
        throw JsonError("JSON nested deeper than " + std::to_string(JsonValue::kMaxDepth) +
                            " levels (depth " + std::to_string(depth) + " at byte " + std::to_string(i) + ")",
                        static_cast<long long>(i));
      }
    } else if (c == ']' || c == '}') {
      // May go below zero on text such as "]]"; unbalanced brackets are left for the parser to
      // reject.
      --depth;
    }
  }
}

JsonError WrongType(const Ordered& json, const char* wanted) {
  return JsonError("JSON value is " + TypeName(json) + ", expected " + wanted);
}

// Shortest decimal that reads back as the same float, widened to double.
double WidenFloat(float value) {
  // Widening 0.1f directly gives about 0.100000001490116, which would be dumped with all those
  // digits. Going through the text "0.1" gives the double 0.1 instead. Infinities and NaN skip
  // this and pass through.
  if (!std::isfinite(value)) return value;
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  double widened = value;
  // to_chars writes no terminator, so `end` bounds the read. Should the formatting fail, the plain
  // widened value stands.
  if (ec == std::errc()) std::from_chars(buffer, end, widened);
  return widened;
}

}  // namespace

JsonValue::JsonValue() = default;
JsonValue::JsonValue(bool value) : impl_(new Impl(Ordered(value))) {}
JsonValue::JsonValue(float value) : impl_(new Impl(Ordered(WidenFloat(value)))) {}
JsonValue::JsonValue(double value) : impl_(new Impl(Ordered(value))) {}
// A null pointer becomes an empty string, not a JSON null.
JsonValue::JsonValue(const char* value) : impl_(new Impl(Ordered(value ? value : ""))) {}
JsonValue::JsonValue(std::string_view value) : impl_(new Impl(Ordered(std::string(value)))) {}

// Copies the handle, not the tree. The higher use count is what makes a later change to either
// value copy first.
JsonValue::JsonValue(const JsonValue& other) : impl_(other.impl_ ? new Impl(*other.impl_) : nullptr) {}
JsonValue::JsonValue(JsonValue&& other) noexcept = default;
JsonValue& JsonValue::operator=(const JsonValue& other) {
  if (this != &other) impl_.reset(other.impl_ ? new Impl(*other.impl_) : nullptr);
  return *this;
}
JsonValue& JsonValue::operator=(JsonValue&& other) noexcept = default;
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
JsonValue::~JsonValue() = default;

JsonValue JsonValue::FromSigned(int64_t value) {
  JsonValue result;
  result.impl_.reset(new Impl(Ordered(value)));
  return result;
}

JsonValue JsonValue::FromUnsigned(uint64_t value) {
  JsonValue result;
  // Stored unsigned so that values above the int64_t maximum stay exact; AsInt64 refuses those
  // when read.
  result.impl_.reset(new Impl(Ordered(value)));
  return result;
}

JsonValue JsonValue::Object() {
  JsonValue result;
  result.impl_.reset(new Impl(Ordered::object()));
  return result;
}

JsonValue JsonValue::Array() {
  JsonValue result;
  result.impl_.reset(new Impl(Ordered::array()));
  return result;
}

JsonValue JsonValue::Parse(std::string_view text) {
  ScreenText(text);
  JsonValue result;
  try {
    result.impl_.reset(new Impl(Ordered::parse(text.begin(), text.end())));
  } catch (const Ordered::parse_error& e) {
    throw JsonError(e.what(), static_cast<long long>(e.byte));
  } catch (const Ordered::exception& e) {
    // Covers failures without a byte position, such as 1e999, which overflows a double; the
    // position stays -1.
    throw JsonError(e.what());
  }
  return result;
}

std::string JsonValue::Dump(int indent) const {
  const Ordered& json = impl_ ? impl_->json() : NullJson();
  // Set and Push do not measure the depth of what they build, so it is checked here before the
  // recursive dump.
  if (DepthOf(json) > kMaxDepth) {
    throw JsonError("JSON value nested deeper than " + std::to_string(kMaxDepth) + " levels");
  }
  try {
    return json.dump(indent);
  } catch (const Ordered::exception& e) {
    throw JsonError(e.what());
  }
}

JsonType JsonValue::Type() const {
  if (!impl_) return JsonType::Null;
  switch (impl_->json().type()) {
    case Ordered::value_t::boolean:
      return JsonType::Bool;
    // The parser stores 5 as unsigned and -5 as signed; callers see one integer type.
    case Ordered::value_t::number_integer:
    case Ordered::value_t::number_unsigned:
      return JsonType::Integer;
    case Ordered::value_t::number_float:
      return JsonType::Float;
    case Ordered::value_t::string:
      return JsonType::String;
    case Ordered::value_t::array:
      return JsonType::Array;
    case Ordered::value_t::object:
      return JsonType::Object;
    default:
      return JsonType::Null;
  }
}

int64_t JsonValue::AsInt64() const {
  const Ordered& json = impl_ ? impl_->json() : NullJson();
  // The library's is_number_integer is also true for unsigned values, so those are excluded here
  // and get their own range check below.
  if (json.is_number_integer() && !json.is_number_unsigned()) return json.get<int64_t>();
  if (json.is_number_unsigned()) {
    uint64_t value = json.get<uint64_t>();
    if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      throw JsonError("JSON number " + json.dump() + " does not fit a 64-bit integer");
    }
    return static_cast<int64_t>(value);
  }
  if (json.is_number_float()) {
    // 3.0 reads as 3, while 3.5 fails the trunc test, as does NaN, which differs from itself.
    // Infinity passes that test but fails the bounds. The lower bound itself is allowed because
    // -2^63 fits int64_t exactly; 2^63 does not.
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
  const Ordered& json = impl_ ? impl_->json() : NullJson();
  if (!json.is_number()) throw WrongType(json, "a number");
  // Integers beyond 2^53 may be rounded: 9007199254740993 reads as 9007199254740992.
  return json.get<double>();
}

bool JsonValue::AsBool() const {
  const Ordered& json = impl_ ? impl_->json() : NullJson();
  if (!json.is_boolean()) throw WrongType(json, "a boolean");
  return json.get<bool>();
}

std::string JsonValue::AsString() const {
  const Ordered& json = impl_ ? impl_->json() : NullJson();
  if (!json.is_string()) throw WrongType(json, "a string");
  return json.get<std::string>();
}

void JsonValue::MakeUnique() {
  if (impl_ && impl_->OwnsWholeTree()) return;
  // Copies only this node's subtree, so changing a child read detaches it: with {"a":{"b":1}},
  // setting "b" on the result of Get("a") leaves the parent at 1. A copy refused for depth throws
  // before the reset, so the value keeps its old tree.
  impl_.reset(new Impl(impl_ ? CopyOf(impl_->json()) : Ordered()));
}

bool JsonValue::Has(std::string_view key) const {
  return impl_ && impl_->json().is_object() && impl_->json().contains(key);
}

JsonValue JsonValue::Get(std::string_view key) const {
  JsonValue result;
  if (!Has(key)) return result;
  // Has has already proved the key exists, so find cannot return the end iterator here.
  result.impl_.reset(new Impl(impl_->root, &impl_->node->find(key).value()));
  return result;
}

JsonValue& JsonValue::Set(std::string_view key, JsonValue value) {
  if (!impl_) impl_.reset(new Impl(Ordered::object()));
  if (!impl_->json().is_object()) throw WrongType(impl_->json(), "an object to set a member on");
  // A value that owns its whole tree is moved in without a copy; one that shares a tree, perhaps
  // this very one, is copied. Both this step and MakeUnique can throw on depth, so they come
  // before the member is written.
  Ordered taken = value.impl_ ? value.impl_->Take() : Ordered();
  MakeUnique();
  (*impl_->node)[std::string(key)] = std::move(taken);
  return *this;
}

std::vector<std::string> JsonValue::Keys() const {
  std::vector<std::string> keys;
  if (!impl_ || !impl_->json().is_object()) return keys;
  keys.reserve(impl_->json().size());
  for (const auto& item : impl_->json().items()) keys.push_back(item.key());
  return keys;
}

template <class T>
bool JsonValue::TryGetAs(std::string_view key, T& out, T (JsonValue::*read)() const) const {
  // A member that is present but null counts as present, so reading it as a number throws instead
  // of returning false.
  if (!Has(key)) return false;
  JsonValue member = Get(key);
  try {
    // Assigned only after the read succeeds, so a throwing read leaves `out` as it was.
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
bool JsonValue::TryGet(std::string_view key, bool& out) const {
  return TryGetAs(key, out, &JsonValue::AsBool);
}
bool JsonValue::TryGet(std::string_view key, std::string& out) const {
  return TryGetAs(key, out, &JsonValue::AsString);
}

bool JsonValue::TryGet(std::string_view key, std::vector<int>& out) const {
  if (!Has(key)) return false;
  JsonValue array = Get(key);
  if (!array.IsArray()) {
    throw JsonError("member \"" + std::string(key) +
                    "\": " + WrongType(array.impl_->json(), "an array").what());
  }
  // Filled aside and moved out at the end, so a bad element leaves `out` untouched. The error
  // names the key and the index, as in member "ids"[2].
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
  if (!impl_) impl_.reset(new Impl(Ordered::array()));
  if (!impl_->json().is_array()) throw WrongType(impl_->json(), "an array to push onto");
  // Taken before the array changes, as in Set. Pushing [1] onto itself copies the shared tree and
  // gives [1,[1]].
  Ordered taken = value.impl_ ? value.impl_->Take() : Ordered();
  MakeUnique();
  impl_->node->push_back(std::move(taken));
  return *this;
}

JsonValue JsonValue::At(std::size_t index) const {
  const Ordered& json = impl_ ? impl_->json() : NullJson();
  if (!json.is_array()) throw WrongType(json, "an array");
  // The library's operator[] does not check the index, so it must be checked here.
  if (index >= json.size()) {
    throw JsonError("JSON array index " + std::to_string(index) + " out of range (size " +
                    std::to_string(json.size()) + ")");
  }
  JsonValue result;
  // impl_ cannot be empty here, since a null value has already failed the array test.
  result.impl_.reset(new Impl(impl_->root, &(*impl_->node)[index]));
  return result;
}

std::size_t JsonValue::Size() const {
  // The library reports size 1 for a string or number, hence the test for a container first.
  if (!impl_ || !(impl_->json().is_array() || impl_->json().is_object())) return 0;
  return impl_->json().size();
}

bool JsonValue::operator==(const JsonValue& other) const {
  const Ordered& a = impl_ ? impl_->json() : NullJson();
  const Ordered& b = other.impl_ ? other.impl_->json() : NullJson();
  return Equal(a, b);
}

}  // namespace engine
