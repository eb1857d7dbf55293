#pragma once
// Text as bytes: decoding files to UTF-8 (UTF-8 or UTF-16 of either byte order, told by a BOM),
// checking and repairing UTF-8, and quoting untrusted text safely inside a message.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class TextCodec {
 public:
  // UTF-8 text from a file's bytes: UTF-16 little- or big-endian when its BOM leads, UTF-8
  // otherwise. The BOM is dropped; every ill-formed sequence becomes U+FFFD.
  static std::string Decode(std::string_view bytes);

  // True when the bytes are well-formed UTF-8 (no overlongs, surrogates or code points past U+10FFFF).
  static bool IsValidUtf8(std::string_view bytes);
  // The bytes with each ill-formed byte replaced by U+FFFD; valid text comes back unchanged.
  static std::string ToValidUtf8(std::string_view bytes);

  // Untrusted text for an error message: single-quoted, at most `maxBytes` bytes of it, every
  // byte outside printable ASCII (and the backslash) written as \xHH, and a note of the full
  // length when it was cut. 'abc' stays 'abc'; a 50 MB line stays one short line.
  static constexpr std::size_t kQuoteLimit = 80;
  static std::string Quote(std::string_view text, std::size_t maxBytes = kQuoteLimit);
};

}  // namespace engine
