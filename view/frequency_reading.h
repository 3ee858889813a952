// What a stored code or BCD field means in MHz, and whether that lies in the
// 902-928 MHz band. The converters work on codes and bytes only; these
// readings are for showing them to the user.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orv::view {

inline constexpr std::int64_t kBandLowHz = 902'000'000;
inline constexpr std::int64_t kBandHighHz = 928'000'000;

struct Reading {
  enum class Kind { kFrequency, kNone, kInvalidBcd };
  Kind kind = Kind::kNone;
  std::int64_t hz = 0;
};

// KPG25D: 851.0000 MHz at 0x8000, 12.5 kHz a step; codes below 0x8000 have no reading.
Reading Kpg25dCodeReading(int code);
// KPG16D: the KPG25D reading of the code plus 0x8000.
Reading Kpg16dCodeReading(int code);
// KPG5D: 860.0000 MHz at 32432, 12.5 kHz a step (851-860 MHz lie below it).
Reading Kpg5dCodeReading(int code);

// A DAT field: eight packed BCD digits, FieldByte 4 holding the highest two,
// counted in units of unit_hz (KPG49D 10 Hz, KPG35D 100 Hz).
inline constexpr std::int64_t kKpg49dUnitHz = 10;
inline constexpr std::int64_t kKpg35dUnitHz = 100;
Reading BcdFieldReading(const std::array<int, 4>& field_bytes, std::int64_t unit_hz);

// "935.0125" (a fifth decimal only when the 10 Hz digit is set), "-" for no
// reading, "invalid BCD".
std::string MhzText(const Reading& reading);

// 902.0000 to 928.0000 MHz, both ends included; no reading is outside.
bool InBand(const Reading& reading);

}  // namespace orv::view
