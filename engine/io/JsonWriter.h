#pragma once
// Writes JSON text value by value, without building a tree, laid out to the byte as
// JsonValue::Dump(indent) lays out the same values: members in the order written, "[]" and "{}"
// for empty containers, NaN and infinities as null, and doubles as the JSON library formats
// them ("0.0", "1e+20"; a few differ from the shortest round-trip form in the last digit).
// Float writes the float widened to double (0.1f as 0.10000000149011612), unlike
// JsonValue(float), which keeps the float's own shortest form. Text that is not UTF-8 is written
// with replacement characters (Dump refuses it). Numbers already formatted are remembered, so a
// value that recurs (most of a state dump's numbers) is formatted once. The caller writes a
// well-formed sequence: a Key before each member value of an object, none in an array.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JsonWriter {
 public:
  // Pretty text with `indent` spaces a level (0 or more).
  explicit JsonWriter(int indent, std::size_t expectedBytes = 0);

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  void Key(std::string_view key);

  void Null() { Literal("null"); }
  void Bool(bool value) { Literal(value ? "true" : "false"); }
  template <std::integral T>
  requires(!std::same_as<T, bool>) void Integer(T value) {
    if constexpr (std::signed_integral<T>)
      Signed(value);
    else
      Unsigned(value);
  }
  void Float(float value) { Double(value); }
  void Double(double value);
  void String(std::string_view value);

  // The text so far; the writer is empty afterwards.
  std::string Take();

 private:
  // One remembered number: the bits of the double and its text.
  struct NumberSlot {
    uint64_t bits = 0;
    uint8_t length = 0;  // 0: empty
    char text[32] = {};
  };
  static constexpr std::size_t kNumberSlots = 4096;

  void Signed(int64_t value);
  void Unsigned(uint64_t value);
  void Next();
  void Open(char bracket);
  void Close(char bracket);
  void Literal(std::string_view text);
  // A line break and the indent of `levels` levels, after a comma when `comma`.
  void Break(std::size_t levels, bool comma);
  void Quoted(std::string_view value);
  // Room for `n` more bytes; returns where they go.
  char* Grow(std::size_t n) {
    if (used_ + n > out_.size()) Enlarge(n);
    char* at = out_.data() + used_;
    used_ += n;
    return at;
  }
  // The slow paths, kept out of line so the writes around them stay small.
  [[gnu::noinline]] void Enlarge(std::size_t n);
  [[gnu::noinline]] void WidenBreaks(std::size_t spaces);
  void Put(std::string_view text) { Put(text.data(), text.size()); }
  void Put(const char* text, std::size_t n) { std::memcpy(Grow(n), text, n); }
  // Writes the first `n` (at most kBlock) of the kBlock bytes at `text`, all readable, with one
  // copy of fixed size: cheaper than a copy of any size for the short runs most writes are.
  static constexpr std::size_t kBlock = 32;
  void PutBlock(const char* text, std::size_t n) {
    if (used_ + kBlock > out_.size()) Enlarge(kBlock);
    std::memcpy(out_.data() + used_, text, kBlock);
    used_ += n;
  }

  int indent_;
  std::string out_;
  std::size_t used_ = 0;     // bytes of out_ written; the rest is room
  std::string breaks_;       // ",\n" and the indent of many levels, cut to length by Break
  std::vector<int> counts_;  // elements so far in each open object or array
  bool keyed_ = false;       // a key was written and its value is next
  std::vector<NumberSlot> numbers_;
};

}  // namespace engine
