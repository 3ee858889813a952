#include "convert900/code_lowering.h"

#include <gtest/gtest.h>

#include <optional>

namespace orv {
namespace {

// A code as its offset from the window's base (base high byte × 256), with
// the amounts taken off for a clear and for a set flag pair (0: left alone).
struct CodeCase {
  int offset;
  int plain_amount;
  int flagged_amount;
};

const CodeCase kCodeCases[] = {
    {0x040, 0, 0},            // just below the window
    {0x000, 0, 0},            // the high byte alone is not enough
    {0x041, 0x0280, 0x0A50},  // A; low 0x41 - 0x80 borrows
    {0x08F, 0x0280, 0x0A50},
    {0x090, 0x0550, 0x0910},  // B
    {0x0FF, 0x0550, 0x0910},
    {0x100, 0x0550, 0x0910},
    {0x17F, 0x0550, 0x0910},
    {0x180, 0x0410, 0x0B40},  // C
    {0x1CF, 0x0410, 0x0B40},
    {0x1D0, 0, 0},            // just above
    {0x1FF, 0, 0},
};

FlaggedCode Entry(int code, int flag) { return {code & 0xFF, code >> 8, flag}; }

TEST(CodeLowering, WindowEdgesAndAmountsForBothRadios) {
  for (const LoweringWindow& window : {kTk431Window, kTk941Window}) {
    const int base = window.base_high * 256;
    for (const CodeCase& c : kCodeCases) {
      const int code = base + c.offset;
      SCOPED_TRACE(::testing::Message() << std::hex << "code 0x" << code);
      std::optional<FlaggedCode> plain = LowerFlaggedCode(window, Entry(code, 0));
      std::optional<FlaggedCode> flagged =
          LowerFlaggedCode(window, Entry(code, window.flag_pair_mask));
      ASSERT_EQ(plain.has_value(), c.plain_amount != 0);
      ASSERT_EQ(flagged.has_value(), c.flagged_amount != 0);
      if (c.plain_amount == 0) continue;
      EXPECT_EQ(*plain, Entry(code - c.plain_amount, 0));
      EXPECT_EQ(*flagged, Entry(code - c.flagged_amount, window.flag_pair_mask - 2));
    }
  }
}

TEST(CodeLowering, WorkedValuesOfTheTk941) {
  EXPECT_EQ(LowerFlaggedCode(kTk941Window, {0x41, 0x9A, 0x06}), (FlaggedCode{0xF1, 0x8F, 0x04}));
  EXPECT_EQ(LowerFlaggedCode(kTk941Window, {0x41, 0x9A, 0x00}), (FlaggedCode{0xC1, 0x97, 0x00}));
  EXPECT_EQ(LowerFlaggedCode(kTk941Window, {0xCF, 0x9B, 0x00}), (FlaggedCode{0xBF, 0x97, 0x00}));
}

// Flag byte values met in files: one bit of the pair counts as clear (plain
// amount, flag kept); both bits take the flagged amount and lose 2.
TEST(CodeLowering, FlagByteValues) {
  struct FlagCase {
    const LoweringWindow& window;
    int flag;
    int new_flag;
    bool flagged;
  };
  const FlagCase cases[] = {
      {kTk431Window, 0x02, 0x02, false}, {kTk431Window, 0x10, 0x10, false},
      {kTk431Window, 0x12, 0x10, true},  {kTk431Window, 0x13, 0x11, true},
      {kTk431Window, 0x16, 0x14, true},  {kTk431Window, 0x32, 0x30, true},
      {kTk431Window, 0xFF, 0xFD, true},  {kTk431Window, 0x06, 0x06, false},
      {kTk941Window, 0x02, 0x02, false}, {kTk941Window, 0x04, 0x04, false},
      {kTk941Window, 0x06, 0x04, true},  {kTk941Window, 0x07, 0x05, true},
      {kTk941Window, 0x0E, 0x0C, true},  {kTk941Window, 0xFF, 0xFD, true},
      {kTk941Window, 0x12, 0x12, false},
  };
  for (const FlagCase& c : cases) {
    const int code = c.window.base_high * 256 + 0x41;  // rule A
    const int expected = code - (c.flagged ? 0x0A50 : 0x0280);
    SCOPED_TRACE(::testing::Message() << std::hex << "base 0x" << c.window.base_high
                                      << " flag 0x" << c.flag);
    EXPECT_EQ(LowerFlaggedCode(c.window, Entry(code, c.flag)), Entry(expected, c.new_flag));
  }
}

// Every result must leave the window, so a second run leaves it alone, and
// the low four bits of a code never change.
TEST(CodeLowering, EveryResultLiesBelowTheWindow) {
  for (const LoweringWindow& window : {kTk431Window, kTk941Window}) {
    int changed = 0;
    for (int code = 0; code < 0x10000; ++code) {
      for (int flag : {0x00, 0xFF}) {
        std::optional<FlaggedCode> got = LowerFlaggedCode(window, Entry(code, flag));
        if (!got) continue;
        ++changed;
        const int result = got->high * 256 + got->low;
        ASSERT_GE(got->low, 0);
        ASSERT_LE(got->low, 255);
        ASSERT_LT(result, window.base_high * 256 + 0x41);
        ASSERT_EQ(result & 0x0F, code & 0x0F);
        ASSERT_FALSE(LowerFlaggedCode(window, *got).has_value());
      }
    }
    EXPECT_EQ(changed, 2 * (0x1CF - 0x041 + 1));  // exactly the window, both flag cases
  }
}

}  // namespace
}  // namespace orv
