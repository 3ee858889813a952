// The frequency texts of Tunedit: what a field shows, how a typed entry is
// checked and filled, and how its digits become the four field bytes.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "dat/tunedit_settings.h"

namespace orv::dat {

// FieldByte 1 to 4 of a frequency field, lowest position first.
using FieldBytes = std::array<int, 4>;

// The shown text: the bytes from FieldByte 4 down in hexadecimal (a byte
// below 10 with a leading "0"), cut to seven characters, shown as the first
// three, ".", and the last four. For BCD bytes this is MHz with four decimals.
std::string FrequencyText(const FieldBytes& field);

enum class EntryVerdict {
  kRedo,        // the line holds a second item (a comma): "Redo from start", asked again
  kNoChange,    // the reply reads as 0 (text, empty): back to the frequency screen
  kOutOfRange,  // below 902, above 928, or not "ddd" / "ddd." + up to four decimals
  kNotAStep,    // the decimals are not a multiple of 12.5 kHz
  kAccepted
};

struct EntryCheck {
  EntryVerdict verdict;
  std::string filled;  // "ddd.dddd" when accepted or not a step
};

// The reply item as the console hands it to Tunedit.
EntryCheck CheckFrequencyEntry(std::string_view reply);

// A whole line as typed at the entry prompt, cut into its item as the console
// cuts it: what Tunedit will answer to it, for the web page's form.
EntryCheck CheckFrequencyLine(std::string_view line);

// What Tunedit prints for the verdict, exactly ("" for no change or accepted).
std::string_view EntryRefusal(EntryVerdict verdict);

// The eight digits of the accepted (filled) entry in the file's order.
std::string DigitString(DigitOrder order, std::string_view filled);

// Pair 1 of the digits becomes FieldByte 4, pair 4 FieldByte 1.
FieldBytes EncodeDigits(std::string_view digits);

}  // namespace orv::dat
