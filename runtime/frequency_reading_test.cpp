/*
 * Checks readings through the text shown to the user and through the band test, with BCD fields in
 * both units and codes on either side of the reference.
 */
#include "runtime/frequency_reading.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(FrequencyReading, BcdFieldsInTheirUnits) {
  // 93551250 units of 10 Hz and 09355125 units of 100 Hz are the same frequency. The invalid rows
  // put the bad digit in a middle byte and in the last digit read.
  const struct {
    std::array<int, 4> bytes;
    std::int64_t unit_hz;
    const char* mhz;
  } cases[] = {
      {{0x50, 0x12, 0x55, 0x93}, 10, "935.5125"},
      {{0x51, 0x12, 0x55, 0x93}, 10, "935.51251"},  // the 10 Hz digit shows
      {{0x25, 0x51, 0x35, 0x09}, 100, "935.5125"},
      {{0x00, 0x00, 0x00, 0x00}, 100, "0.0000"},
      {{0x50, 0x12, 0x7A, 0x93}, 10, "invalid BCD"},
      {{0x0F, 0x00, 0x00, 0x09}, 100, "invalid BCD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MhzText(BcdFieldReading(c.bytes, c.unit_hz)), c.mhz)
        << std::hex << c.bytes[0] << " " << c.bytes[1] << " " << c.bytes[2] << " " << c.bytes[3];
  }
}

TEST(FrequencyReading, CodeStepsAndTheBandIncludingBothEnds) {
  EXPECT_EQ(MhzText(CodeStepReading(0x8001, 0x8000, 851'000'000)), "851.0125");
  EXPECT_EQ(MhzText(CodeStepReading(0x7FFF, 0x8000, 851'000'000)), "850.9875");
  // 0x8FF0 lies 4080 steps above 0x8000, and 4080 * 12.5 kHz = 51 MHz above 851.
  EXPECT_TRUE(InBand(CodeStepReading(0x8FF0, 0x8000, 851'000'000)));   // 902.0000
  EXPECT_TRUE(InBand(CodeStepReading(0x9810, 0x8000, 851'000'000)));   // 928.0000
  EXPECT_FALSE(InBand(CodeStepReading(0x8FEF, 0x8000, 851'000'000)));  // 901.9875
  EXPECT_FALSE(InBand(CodeStepReading(0x9811, 0x8000, 851'000'000)));  // 928.0125
  EXPECT_FALSE(InBand(Reading{}));                                      // no reading
  EXPECT_EQ(MhzText(Reading{}), "-");
  // The leading digits 927 would fall in the band; the A after them makes the reading invalid, so
  // its kind rules it out.
  EXPECT_FALSE(InBand(BcdFieldReading({0x00, 0x00, 0x7A, 0x92}, 10)));
}

}  // namespace
}  // namespace orv
