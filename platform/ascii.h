// Plain ASCII helpers that every layer uses: DOS names and extensions ignore
// the case of a to z only, and bytes are shown in upper-case hexadecimal.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace orv {

constexpr char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string UpperCased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

// value in upper-case hexadecimal, at least digits wide: Hex(0x3A, 2) is "3A".
inline std::string Hex(unsigned value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

}  // namespace orv
