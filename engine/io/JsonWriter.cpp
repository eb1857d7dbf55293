#include "engine/io/JsonWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

using Ordered = nlohmann::ordered_json;

// Growth of the text when it runs out of room: whole chunks, so a long text is resized rarely.
constexpr std::size_t kGrowth = 64 * 1024;

// Levels of indent the line breaks are prepared for at first; deeper ones extend them.
constexpr std::size_t kPreparedLevels = 32;

// The bytes written between quotes as they are: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7f; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

std::size_t SlotOf(uint64_t bits, std::size_t slots) {
  return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 52) & (slots - 1);
}

}  // namespace

JsonWriter::JsonWriter(int indent, std::size_t expectedBytes)
    : indent_(std::max(indent, 0)),
      breaks_(",\n" + std::string(kPreparedLevels * static_cast<std::size_t>(indent_) + kBlock, ' ')) {
  out_.reserve(expectedBytes);
}

void JsonWriter::Key(std::string_view key) {
  Next();
  Quoted(key);
  Put(": ", 2);
  keyed_ = true;
}

void JsonWriter::Signed(int64_t value) {
  Next();
  char buffer[24];
  Put(buffer, static_cast<std::size_t>(std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer));
}

void JsonWriter::Unsigned(uint64_t value) {
  Next();
  char buffer[24];
  Put(buffer, static_cast<std::size_t>(std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer));
}

void JsonWriter::Double(double value) {
  if (!std::isfinite(value)) return Literal("null");
  Next();
  if (numbers_.empty()) numbers_.resize(kNumberSlots);
  uint64_t bits = 0;  // memcpy, not std::bit_cast: the browser build's library has no bit_cast
  std::memcpy(&bits, &value, sizeof bits);
  NumberSlot& slot = numbers_[SlotOf(bits, kNumberSlots)];
  if (slot.length != 0 && slot.bits == bits) return PutBlock(slot.text, slot.length);
  // The library's own formatting (not always the shortest form), as JsonValue::Dump writes it.
  char buffer[64];
  const auto length =
      static_cast<std::size_t>(nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value) - buffer);
  if (length <= sizeof slot.text) {
    slot.bits = bits;
    slot.length = static_cast<uint8_t>(length);
    std::memcpy(slot.text, buffer, length);
  }
  Put(buffer, length);
}

void JsonWriter::String(std::string_view value) {
  Next();
  Quoted(value);
}

std::string JsonWriter::Take() {
  out_.resize(used_);
  std::string text = std::move(out_);
  out_.clear();
  used_ = 0;
  counts_.clear();
  keyed_ = false;
  return text;
}

// Before a value: the separator and indent an array element or a key needs (an object's value
// follows its key on the same line).
void JsonWriter::Next() {
  if (keyed_) {
    keyed_ = false;
    return;
  }
  if (counts_.empty()) return;
  Break(counts_.size(), counts_.back()++ != 0);
}

void JsonWriter::Open(char bracket) {
  Next();
  Put(&bracket, 1);
  counts_.push_back(0);
}

void JsonWriter::Close(char bracket) {
  const bool empty = counts_.back() == 0;
  counts_.pop_back();
  if (!empty) Break(counts_.size(), false);
  Put(&bracket, 1);
}

void JsonWriter::Literal(std::string_view text) {
  Next();
  Put(text);
}

void JsonWriter::Break(std::size_t levels, bool comma) {
  const std::size_t spaces = levels * static_cast<std::size_t>(indent_);
  if (breaks_.size() < spaces + 2 + kBlock) WidenBreaks(spaces);
  const std::size_t from = comma ? 0 : 1;
  const std::size_t n = spaces + 2 - from;
  if (n <= kBlock)
    PutBlock(breaks_.data() + from, n);
  else
    Put(breaks_.data() + from, n);
}

void JsonWriter::Quoted(std::string_view value) {
  // Copied as it is while it is checked; anything else is taken back and written below.
  char* at = Grow(value.size() + 2);
  *at++ = '"';
  bool plain = true;
  for (char c : value) {
    plain &= kPlain[static_cast<unsigned char>(c)];
    *at++ = c;
  }
  *at = '"';
  if (plain) return;
  used_ -= value.size() + 2;
  // Escapes and bytes that are not UTF-8 go through the library, as JsonValue::Dump does.
  Put(Ordered(std::string(value)).dump(-1, ' ', false, Ordered::error_handler_t::replace));
}

void JsonWriter::WidenBreaks(std::size_t spaces) { breaks_.resize(spaces + 2 + kBlock, ' '); }

void JsonWriter::Enlarge(std::size_t n) { out_.resize(std::max(used_ + n, out_.size() + kGrowth)); }

}  // namespace engine
