// The printed form of a single-precision number: sign position, at most seven
// significant digits, E notation where fixed notation would grow too long.
// The texts are built by append: "." + a temporary string trips a false
// -Wrestrict of g++ 12 in a Release build.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/number_text.h"

namespace orv {
namespace {

constexpr int kSignificantDigits = 7;

std::string FixedDigits(const std::string& digits, int exponent) {
  // digits: the significant digits d1 d2 ... ; value = d1.d2... x 10^exponent
  int count = static_cast<int>(digits.size());
  std::string text;
  if (exponent >= 0) {
    int whole = exponent + 1;
    text = digits.substr(0, std::min(whole, count));
    if (whole > count) text.append(whole - count, '0');
    if (count > whole) text.append(1, '.').append(digits, whole);
  } else {
    text.append(1, '.').append(-exponent - 1, '0').append(digits);
  }
  return text;
}

}  // namespace

std::string NumberText(float value) {
  std::string sign = std::signbit(value) && value != 0.0f ? "-" : " ";
  if (value == 0.0f) return " 0 ";

  // Seven significant digits, rounded from the exact single-precision value.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*e", kSignificantDigits - 1,
                std::fabs(static_cast<double>(value)));
  std::string text(buf);  // "d.dddddde+XX"
  std::size_t e = text.find('e');
  int exponent = std::atoi(text.c_str() + e + 1);
  std::string digits = text.substr(0, 1);
  digits.append(text, 2, e - 2);
  digits.erase(digits.find_last_not_of('0') + 1);

  int count = static_cast<int>(digits.size());
  int places_behind_point = count - 1 - exponent;
  std::string body;
  if (exponent < kSignificantDigits && places_behind_point <= kSignificantDigits) {
    body = FixedDigits(digits, exponent);
  } else {
    body = digits.substr(0, 1);
    if (count > 1) body.append(1, '.').append(digits, 1);
    char exp_text[16];
    std::snprintf(exp_text, sizeof exp_text, "E%c%02d", exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    body += exp_text;
  }
  sign.append(body).append(1, ' ');
  return sign;
}

}  // namespace orv
