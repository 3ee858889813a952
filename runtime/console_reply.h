// How a reply line is cut into its item and how a number is read from it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv {

// The one item of a reply line, or nothing when the line holds a second item
// (a comma outside quotes) or anything but blanks behind a closing quote.
std::optional<std::string> CutReplyItem(std::string_view line);

struct NumberItem {
  enum class Kind { kValue, kInvalid, kTooLarge };  // kTooLarge: "Overflow" before the redo
  Kind kind;
  float value;  // set for kValue only
};

// A number item as a single-precision value: empty gives 0; anything behind
// the number but a "!" or "#" makes it invalid; a value too large for single
// precision is an overflow.
NumberItem ParseNumberItem(std::string_view item);

// The longest leading part of a text that reads as a number, in double
// precision; 0 when there is none.
double ReadNumberFromText(std::string_view text);

}  // namespace orv
