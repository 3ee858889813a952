/*
 * Checks that stored codes and BCD fields come out as the right MHz text, and that the band takes
 * in both its ends. The first two tests run over tables of cases and print the stored value in hex
 * on a failure, so that the failing row can be found.
 */
#include "view/frequency_reading.h"

#include <gtest/gtest.h>

namespace orv::view {
namespace {

// 0x9A41 lies 6721 steps above 0x8000, which is 84.0125 MHz above 851. The KPG5D code 31713 lies
// 719 steps below its base, which takes 8.9875 MHz from 860.
TEST(FrequencyReading, CodeWordsOfEachLayout) {
  const struct {
    const char* layout;
    Reading (*read)(int);
    int code;
    const char* mhz;
  } cases[] = {
      {"KPG25D", Kpg25dCodeReading, 0x9A41, "935.0125"},
      {"KPG25D", Kpg25dCodeReading, 0x8000, "851.0000"},
      {"KPG25D", Kpg25dCodeReading, 0x8FF1, "902.0125"},
      {"KPG25D", Kpg25dCodeReading, 0x981F, "928.1875"},
      {"KPG25D", Kpg25dCodeReading, 0x7FFF, "-"},  // below 851 MHz there is no reading
      {"KPG16D", Kpg16dCodeReading, 0x1A41, "935.0125"},
      {"KPG16D", Kpg16dCodeReading, 0x0FF1, "902.0125"},
      {"KPG5D", Kpg5dCodeReading, 32432, "860.0000"},
      {"KPG5D", Kpg5dCodeReading, 31713, "851.0125"},
      {"KPG5D", Kpg5dCodeReading, 0x90D0, "918.0000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MhzText(c.read(c.code)), c.mhz) << c.layout << " " << std::hex << c.code;
  }
}

// The lowest digits come first: 50 12 55 93 is 93551250 units of 10 Hz.
TEST(FrequencyReading, BcdFieldsInTheirUnits) {
  const struct {
    std::array<int, 4> bytes;
    std::int64_t unit_hz;
    const char* mhz;
  } cases[] = {
      {{0x50, 0x12, 0x55, 0x93}, kKpg49dUnitHz, "935.5125"},
      {{0x51, 0x12, 0x55, 0x93}, kKpg49dUnitHz, "935.51251"},  // the 10 Hz digit shows
      {{0x25, 0x51, 0x35, 0x09}, kKpg35dUnitHz, "935.5125"},
      {{0x00, 0x00, 0x00, 0x00}, kKpg35dUnitHz, "0.0000"},
      {{0x50, 0x12, 0x7A, 0x93}, kKpg49dUnitHz, "invalid BCD"},
      {{0x0F, 0x00, 0x00, 0x09}, kKpg35dUnitHz, "invalid BCD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MhzText(BcdFieldReading(c.bytes, c.unit_hz)), c.mhz)
        << std::hex << c.bytes[0] << " " << c.bytes[1] << " " << c.bytes[2] << " " << c.bytes[3];
  }
}

TEST(FrequencyReading, BandIncludesBothEnds) {
  EXPECT_TRUE(InBand(Kpg25dCodeReading(0x8FF0)));   // 902.0000
  EXPECT_TRUE(InBand(Kpg25dCodeReading(0x9810)));   // 928.0000
  EXPECT_FALSE(InBand(Kpg25dCodeReading(0x8FEF)));  // 901.9875
  EXPECT_FALSE(InBand(Kpg25dCodeReading(0x9811)));  // 928.0125
  EXPECT_FALSE(InBand(Kpg25dCodeReading(0x1000)));  // no reading
  // The top digits alone would give 927 MHz, inside the band, so this passes only because the
  // digit A spoils the whole field.
  EXPECT_FALSE(InBand(BcdFieldReading({0x00, 0x00, 0x7A, 0x92}, kKpg49dUnitHz)));
}

}  // namespace
}  // namespace orv::view
