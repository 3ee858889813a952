// What Tunedit does differently on a KPG49D and on a KPG35D file. Everything
// else of the editor is the same for both packages.
#pragma once

#include <cstdint>
#include <string_view>

#include "dat/dat_layout.h"

namespace orv::dat {

// How the eight digits of a new frequency are formed from the three MHz
// digits and the four decimals typed.
enum class DigitOrder {
  kTenHertzDigitLast,         // KPG49D: units of 10 Hz, "MMMDDDD" + "0"
  kThousandMegahertzDigitFirst  // KPG35D: units of 100 Hz, "0" + "MMMDDDD"
};

struct TuneditSettings {
  DatVariant variant;                // where GroupCount and SystemTypeByte stand
  std::string_view title_line;       // start screen and frequency screen
  std::string_view start_rule_line;  // start screen only
  std::string_view heading;          // frequency screen, ahead of the system number
  DigitOrder digit_order;
  bool rewrites_code_byte;           // 0x33 -> 0x32 in the edited field's code byte
  int last_written_record_byte;      // highest record byte an edit can write
};

// The rule line under the title of the frequency screen, the same for both.
inline constexpr std::string_view kFrequencyScreenRuleLine =
    "          -----------------------------------------    ";

inline constexpr TuneditSettings kKpg49dTuneditSettings{
    DatVariant::kKpg49d,
    "          ORVANTIK-Tunedit (TK-x81) KPG49D data file. ",
    "          -----------------------------------------    ",
    "        Current Freq. info for  System -",
    DigitOrder::kTenHertzDigitLast,
    true,
    10,  // TxCodeByte
};

inline constexpr TuneditSettings kKpg35dTuneditSettings{
    DatVariant::kKpg35d,
    "          ORVANTIK-Tunedit (TK-481) KPG35D data file. ",
    "          -----------------------------------------  ",
    "        Current Freq. info for System -",
    DigitOrder::kThousandMegahertzDigitFirst,
    false,
    8,  // TX FieldByte 4
};

// Tunedit finds groups numbered 1 to 240 only.
constexpr bool IsTuneditGroupNumber(double number) { return number >= 1 && number <= 240; }

// Tunedit finds a record only when every byte an edit can write lies inside
// the file, so that an edit never lengthens it.
constexpr bool TuneditRecordInsideFile(const TuneditSettings& settings, std::int64_t system_base,
                                       int r, std::int64_t size) {
  return GroupNumberPosition(system_base, r) + settings.last_written_record_byte <= size;
}

constexpr const TuneditSettings& TuneditSettingsFor(DatVariant variant) {
  return variant == DatVariant::kKpg49d ? kKpg49dTuneditSettings : kKpg35dTuneditSettings;
}

}  // namespace orv::dat
