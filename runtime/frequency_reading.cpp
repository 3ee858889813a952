/*
 * Turns stored codes and BCD fields into readings in whole hertz, then readings into text or a
 * band check. Integer arithmetic keeps the 12.5 kHz steps exact.
 */
#include "runtime/frequency_reading.h"

#include <cstdio>

namespace orv {
namespace {

Reading Frequency(std::int64_t hz) { return {Reading::Kind::kFrequency, hz}; }

}  // namespace

Reading CodeStepReading(int code, int reference_code, std::int64_t reference_hz) {
  return Frequency(reference_hz + (static_cast<std::int64_t>(code) - reference_code) * kCodeStepHz);
}

Reading BcdFieldReading(const std::array<int, 4>& field_bytes, std::int64_t unit_hz) {
  std::int64_t units = 0;
  // Last byte first, high digit first: 50 12 55 93 gathers 93551250, which at 10 Hz a unit is
  // 935.5125 MHz.
  for (int k = 3; k >= 0; --k) {
    for (int digit : {field_bytes[k] >> 4, field_bytes[k] & 0x0F}) {
      if (digit > 9) return {Reading::Kind::kInvalidBcd, 0};
      units = units * 10 + digit;
    }
  }
  return Frequency(units * unit_hz);
}

std::string MhzText(const Reading& reading) {
  switch (reading.kind) {
    case Reading::Kind::kNone: return "-";
    case Reading::Kind::kInvalidBcd: return "invalid BCD";
    case Reading::Kind::kFrequency: break;
  }
  const long long mhz = reading.hz / 1'000'000;
  const long long rest_hz = reading.hz % 1'000'000;
  char text[32];
  // A rest of 512'500 Hz prints as 5125 and 512'510 as 51251; single hertz are cut off, not
  // rounded.
  if (rest_hz % 100 == 0) {
    std::snprintf(text, sizeof text, "%lld.%04lld", mhz, rest_hz / 100);
  } else {
    std::snprintf(text, sizeof text, "%lld.%05lld", mhz, rest_hz / 10);
  }
  return text;
}

bool InBand(const Reading& reading) {
  return reading.kind == Reading::Kind::kFrequency && reading.hz >= kBandLowHz &&
         reading.hz <= kBandHighHz;
}

}  // namespace orv
