/*
 * Pins the frequency read at the base code, below it and above it, and the stored text of a slot
 * whose low byte comes first.
 */
#include "convert800/kpg5d_survey.h"

#include <gtest/gtest.h>

#include "convert800/kpg5d_grid.h"

namespace orv {
namespace {

TEST(CodeWordReading, Kpg5d) {
  const struct {
    int code;
    const char* mhz;
  } cases[] = {{32432, "860.0000"}, {31713, "851.0125"}, {0x90D0, "918.0000"}};
  for (const auto& c : cases) EXPECT_EQ(MhzText(Kpg5dCodeReading(c.code)), c.mhz) << c.code;
  const FileBytes bytes = {0xB0, 0x7E};
  EXPECT_EQ(kKpg5dSlotForm.stored_text(Kpg5dSlotBytes(1), bytes), "7EB0");
}

}  // namespace
}  // namespace orv
