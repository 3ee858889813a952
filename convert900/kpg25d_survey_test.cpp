/*
 * Checks code words of two layouts against their MHz text, then takes one KPG25D entry through
 * kKpg25dRecordForm, from stored bytes to text and reading.
 */
#include "convert900/kpg25d_survey.h"

#include <gtest/gtest.h>

#include "convert900/kpg16d_survey.h"

namespace orv {
namespace {

TEST(CodeWordReading, Kpg25dAndKpg16d) {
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
  };
  // The reading is compared as text, so a code without one can be expected as "-" in the same
  // table.
  for (const auto& c : cases) {
    EXPECT_EQ(MhzText(c.read(c.code)), c.mhz) << c.layout << " " << std::hex << c.code;
  }
  // An entry's code word, low byte first, with its flag byte.
  const FileBytes bytes = {0x41, 0x9A, 0x06};
  // Positions count from 1: low byte at 1, high byte at 2, flag at 3.
  const EntryBytes entry = CodeWordEntry(1, 3);
  EXPECT_EQ(kKpg25dRecordForm.stored_text(entry, bytes), "9A41 flag 06");
  EXPECT_EQ(MhzText(kKpg25dRecordForm.reading(entry, bytes)), "935.0125");
}

}  // namespace
}  // namespace orv
