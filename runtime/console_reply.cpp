/*
 * Cuts a typed line into its single item and turns text into numbers. CutReplyItem settles quotes,
 * commas and outer blanks; ParseNumberItem and ReadNumberFromText share one Scanner, which gathers
 * the leading number as clean text for strtof or strtod, or as a finished value for the & forms.
 * The two readers part ways over what follows the number: the first refuses a remainder, the
 * second ignores it. Scanner skips spaces but not tabs, so both strip leading tabs beforehand.
 */
#include "runtime/console_reply.h"

#include <cmath>
#include <cstdlib>

namespace orv {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int DigitValue(char c, int radix) {
  int v = -1;
  if (IsDigit(c)) v = c - '0';
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  // A digit too large for the radix is refused like a letter that is no digit: '8' with radix 8
  // gives -1.
  return v < radix ? v : -1;
}

// The leading number of a text, blanks inside skipped. `end` is where the
// reading stopped (0 when no number was found).
struct NumberScan {
  bool found = false;
  std::size_t end = 0;
  bool whole = false;       // &H / &O form, value in `whole_value`
  double whole_value = 0;
  std::string decimal;      // sign, digits, point and exponent for strtod
};

// Good for one Scan: pos_ only moves forward and is not set back.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  NumberScan Scan() {
    NumberScan scan;
    SkipBlanks();
    if (Peek() == '&') {
      ScanWhole(scan);
    } else {
      ScanDecimal(scan);
    }
    return scan;
  }

 private:
  // A NUL stands for the end of the text; it is no digit, sign or letter looked for here, so the
  // loops stop on it.
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }
  // The next character behind any blanks, consumed only when it is wanted.
  char PeekPastBlanks() {
    SkipBlanks();
    return Peek();
  }

  void ScanWhole(NumberScan& scan) {
    ++pos_;  // '&'
    char kind = PeekPastBlanks();
    int radix = (kind == 'H' || kind == 'h') ? 16 : (kind == 'O' || kind == 'o') ? 8 : 0;
    if (radix == 0) return;
    ++pos_;
    double value = 0;
    bool any = false;
    for (;;) {
      int d = DigitValue(PeekPastBlanks(), radix);
      if (d < 0) break;
      value = value * radix + d;
      any = true;
      ++pos_;
      scan.end = pos_;
    }
    if (!any) return;
    scan.found = true;
    scan.whole = true;
    scan.whole_value = value;
  }

  void ScanDecimal(NumberScan& scan) {
    std::string text;
    char c = Peek();
    if (c == '+' || c == '-') {
      text += c;
      ++pos_;
    }
    bool digits = false;
    bool point = false;
    for (;;) {
      c = PeekPastBlanks();
      if (IsDigit(c)) {
        digits = true;
      } else if (c == '.' && !point) {
        point = true;
      } else {
        break;
      }
      text += c;
      ++pos_;
      // Set behind a digit or point, never behind a blank: "1 2 x" leaves end at 3, though pos_
      // has gone on to the x.
      if (digits) scan.end = pos_;
    }
    if (!digits) {
      scan.end = 0;
      return;
    }
    c = PeekPastBlanks();
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      ++pos_;
      // The letter belongs to the number even without exponent digits, so "1E" is used up whole
      // and reads as 1 instead of leaving an invalid tail.
      scan.end = pos_;
      // Written as "e" whichever letter was typed, since strtod knows no D exponent: "1D2" becomes
      // "1e2".
      std::string exponent = "e";
      c = PeekPastBlanks();
      if (c == '+' || c == '-') {
        exponent += c;
        ++pos_;
        scan.end = pos_;
      }
      bool exponent_digits = false;
      while (IsDigit(PeekPastBlanks())) {
        exponent += Peek();
        exponent_digits = true;
        ++pos_;
        scan.end = pos_;
      }
      if (exponent_digits) text += exponent;
    }
    scan.found = true;
    scan.decimal = text;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

std::size_t SkipLeadingSpace(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return i;
}

}  // namespace

std::optional<std::string> CutReplyItem(std::string_view line) {
  std::size_t start = SkipLeadingSpace(line);
  if (start < line.size() && line[start] == '"') {
    std::size_t close = line.find('"', start + 1);
    // An unclosed quote takes the rest of the line, commas and trailing blanks included.
    if (close == std::string_view::npos) return std::string(line.substr(start + 1));
    for (std::size_t i = close + 1; i < line.size(); ++i) {
      if (line[i] != ' ') return std::nullopt;
    }
    return std::string(line.substr(start + 1, close - start - 1));
  }
  std::string_view rest = line.substr(start);
  if (rest.find(',') != std::string_view::npos) return std::nullopt;
  std::size_t last = rest.find_last_not_of(' ');
  if (last == std::string_view::npos) return std::string();
  return std::string(rest.substr(0, last + 1));
}

NumberItem ParseNumberItem(std::string_view item) {
  std::size_t start = SkipLeadingSpace(item);
  std::string_view text = item.substr(start);
  // Caught before the scan, which would find no digits and make an empty reply invalid.
  if (text.find_first_not_of(' ') == std::string_view::npos) {
    return {NumberItem::Kind::kValue, 0.0f};
  }
  NumberScan scan = Scanner(text).Scan();
  if (!scan.found) return {NumberItem::Kind::kInvalid, 0.0f};
  std::size_t i = scan.end;
  while (i < text.size() && text[i] == ' ') ++i;
  // At most one suffix is passed over: in "5!!" the second "!" remains and makes the item invalid.
  if (i < text.size() && (text[i] == '!' || text[i] == '#')) ++i;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i != text.size()) return {NumberItem::Kind::kInvalid, 0.0f};

  float value = scan.whole ? static_cast<float>(scan.whole_value)
                           : std::strtof(scan.decimal.c_str(), nullptr);
  // strtof answers a number beyond its range with an infinity of either sign, so "1E39" and
  // "-1D400" both end here.
  if (std::isinf(value)) return {NumberItem::Kind::kTooLarge, 0.0f};
  return {NumberItem::Kind::kValue, value + 0.0f};  // -0 reads as 0
}

double ReadNumberFromText(std::string_view text) {
  std::string_view rest = text.substr(SkipLeadingSpace(text));
  NumberScan scan = Scanner(rest).Scan();
  if (!scan.found) return 0.0;
  if (scan.whole) return scan.whole_value;
  return std::strtod(scan.decimal.c_str(), nullptr) + 0.0;
}

}  // namespace orv
