#pragma once
// Floating-point std::to_chars and std::from_chars for the web build, whose C++ library (the
// toolchain's libc++ 14) has only the integer ones. The web build includes this header in
// every C++ file. to_chars gives the shortest digits that read back as the same value;
// from_chars reads like strtod over exactly [first, last), refusing what from_chars refuses
// (leading spaces, a '+', a "0x" prefix); chars_format::hex is not offered.

#include <charconv>

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

namespace runner_charconv {

template <class T>
inline to_chars_result ShortestToChars(char* first, char* last, T value) {
  char text[64];
  int length = 0;
  if (std::isnan(value)) {
    length = std::snprintf(text, sizeof text, "%s", std::signbit(value) ? "-nan" : "nan");
  } else if (std::isinf(value)) {
    length = std::snprintf(text, sizeof text, "%s", value < 0 ? "-inf" : "inf");
  } else {
    constexpr int kMaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    for (int digits = 1; digits <= kMaxDigits; ++digits) {
      length = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
      T back = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(text, nullptr))
                                          : static_cast<T>(std::strtod(text, nullptr));
      if (back == value) break;
    }
  }
  if (length < 0 || length > last - first) return {last, errc::value_too_large};
  std::memcpy(first, text, static_cast<size_t>(length));
  return {first + length, errc()};
}

template <class T>
inline from_chars_result ParseFloat(const char* first, const char* last, T& value, chars_format format) {
  if (first >= last || *first == '+' || std::isspace(static_cast<unsigned char>(*first))) {
    return {first, errc::invalid_argument};
  }
  if (format == chars_format::hex) return {first, errc::invalid_argument};  // not needed here
  std::string text(first, last);
  size_t sign = text[0] == '-' ? 1 : 0;
  // strtod would read "0x..." as hexadecimal; from_chars reads the "0" and stops.
  if (text.size() > sign + 1 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X')) {
    value = sign ? static_cast<T>(-0.0) : static_cast<T>(0.0);
    return {first + sign + 1, errc()};
  }
  errno = 0;
  char* end = nullptr;
  T parsed = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(text.c_str(), &end))
                                        : static_cast<T>(std::strtod(text.c_str(), &end));
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  // strtod flags subnormal results too; from_chars refuses only what does not fit at all.
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {stop, errc::result_out_of_range};
  value = parsed;
  return {stop, errc()};
}

}  // namespace runner_charconv

inline to_chars_result to_chars(char* first, char* last, float value) {
  return runner_charconv::ShortestToChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return runner_charconv::ShortestToChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format format = chars_format::general) {
  return runner_charconv::ParseFloat(first, last, value, format);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
  return runner_charconv::ParseFloat(first, last, value, format);
}

}  // namespace std

#endif
