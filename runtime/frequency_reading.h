// What a stored code or BCD field means in MHz, and whether that lies in the
// 902-928 MHz band. The converters work on codes and bytes only; these
// readings are for showing them to the user. Each layout says which reading
// its entries take (beside its survey walk).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orv {

inline constexpr std::int64_t kBandLowHz = 902'000'000;
inline constexpr std::int64_t kBandHighHz = 928'000'000;
// The channel step of every code word.
inline constexpr std::int64_t kCodeStepHz = 12'500;

struct Reading {
  enum class Kind { kFrequency, kNone, kInvalidBcd };
  Kind kind = Kind::kNone;
  std::int64_t hz = 0;
};

// A code word counted in 12.5 kHz steps from the code that stands for
// reference_hz.
Reading CodeStepReading(int code, int reference_code, std::int64_t reference_hz);

// Eight packed BCD digits, FieldByte 4 holding the highest two, counted in
// units of unit_hz.
Reading BcdFieldReading(const std::array<int, 4>& field_bytes, std::int64_t unit_hz);

// "935.0125" (a fifth decimal only when the 10 Hz digit is set), "-" for no
// reading, "invalid BCD".
std::string MhzText(const Reading& reading);

// 902.0000 to 928.0000 MHz, both ends included; no reading is outside.
bool InBand(const Reading& reading);

}  // namespace orv
