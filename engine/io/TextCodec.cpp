/*
 * Converts between bytes, code points and printable text. Decode picks the encoding from the BOM:
 * UTF-16 goes through DecodeUtf16 and is re-encoded by AppendCodePoint, while the rest goes to
 * ToValidUtf8. IsValidUtf8 and ToValidUtf8 both walk the input with SequenceLength, so they agree
 * on what is well formed. Quote works on single bytes and does not depend on the encoding.
 */
#include "engine/io/TextCodec.h"

#include <cstdint>

namespace engine {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// Each continuation byte carries six bits and the lead byte holds the rest: U+20AC becomes E2 82
// AC. The caller must pass no surrogate, since none is rejected here.
void AppendCodePoint(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is not one.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  // C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF, so they get
  // length 0, as do stray continuation bytes.
  std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  // Checking the end first keeps the reads below inside the text; a sequence cut off by the end is
  // ill-formed.
  if (length == 0 || i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  unsigned char second = byte(i + 1);
  if (lead == 0xE0 && second < 0xA0) return 0;  // overlong
  if (lead == 0xED && second > 0x9F) return 0;  // surrogate
  if (lead == 0xF0 && second < 0x90) return 0;  // overlong
  if (lead == 0xF4 && second > 0x8F) return 0;  // past U+10FFFF
  return length;
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  auto unit = [&](std::size_t i) {
    auto first = static_cast<unsigned char>(bytes[i]);
    auto second = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? static_cast<uint32_t>(first << 8 | second)
                     : static_cast<uint32_t>(second << 8 | first);
  };
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 2;  // after the BOM
  for (; i + 1 < bytes.size(); i += 2) {
    uint32_t c = unit(i);
    bool high = c >= 0xD800 && c <= 0xDBFF;
    if (high && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
      // Each half gives ten bits: D83D DE00 becomes 10000 + F400 + 200 = 1F600 (hex). The extra
      // step of 2 skips the low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;  // a lone surrogate
    }
    AppendCodePoint(out, c);
  }
  if (i < bytes.size()) AppendCodePoint(out, kReplacement);  // odd trailing byte
  return out;
}

}  // namespace

std::string TextCodec::Decode(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return ToValidUtf8(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE")) return DecodeUtf16(bytes, false);
  if (bytes.starts_with("\xFE\xFF")) return DecodeUtf16(bytes, true);
  return ToValidUtf8(bytes);
}

bool TextCodec::IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t length = SequenceLength(bytes, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string TextCodec::ToValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t length = SequenceLength(bytes, i);
    if (length == 0) {
      AppendCodePoint(out, kReplacement);
      // Moving on by one byte lets a valid character right after a broken one survive: E2 82 41
      // gives two U+FFFD and then 'A'.
      i += 1;
    } else {
      out.append(bytes.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string TextCodec::Quote(std::string_view text, std::size_t maxBytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "'";
  // The limit counts input bytes, not output: each escaped byte takes four characters, so 80 bytes
  // can fill 320.
  std::size_t shown = text.size() < maxBytes ? text.size() : maxBytes;
  for (std::size_t i = 0; i < shown; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  out += "'";
  if (shown < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace engine
