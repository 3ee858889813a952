#include "convert900/code_lowering.h"

#include <gtest/gtest.h>

#include <optional>

namespace orv {
namespace {

struct LoweringCase {
  int code;
  int flag;
  std::optional<int> new_code;  // nothing: entry left alone
  int new_flag;
};

// Cases for the TK-941 window; the TK-431 window is the same 0x8000 lower.
const LoweringCase kCases[] = {
    // Window edges, flag pair clear.
    {0x9A40, 0x00, std::nullopt, 0},
    {0x9A41, 0x00, 0x97C1, 0x00},  // borrow: 0x41 - 0x80
    {0x9A8F, 0x00, 0x980F, 0x00},
    {0x9A90, 0x00, 0x9540, 0x00},
    {0x9AFF, 0x00, 0x95AF, 0x00},
    {0x9B00, 0x00, 0x95B0, 0x00},
    {0x9B7F, 0x00, 0x962F, 0x00},
    {0x9B80, 0x00, 0x9770, 0x00},
    {0x9BCF, 0x00, 0x97BF, 0x00},
    {0x9BD0, 0x00, std::nullopt, 0},
    {0x9A00, 0x00, std::nullopt, 0},
    {0x9BFF, 0x00, std::nullopt, 0},
    // Flag pair set: flagged amount, flag byte less 2.
    {0x9A41, 0x06, 0x8FF1, 0x04},  // borrow: 0x41 - 0x50
    {0x9A8F, 0x07, 0x903F, 0x05},
    {0x9A90, 0x0E, 0x9180, 0x0C},
    {0x9B7F, 0xFF, 0x926F, 0xFD},
    {0x9B80, 0x06, 0x9040, 0x04},
    {0x9BCF, 0x06, 0x908F, 0x04},
    // One bit of the pair alone counts as clear.
    {0x9A41, 0x02, 0x97C1, 0x02},
    {0x9A41, 0x04, 0x97C1, 0x04},
    {0x9B80, 0xF9, 0x9770, 0xF9},
};

void CheckCases(const LoweringWindow& window, int code_shift, int flag_low_bit_to_pair) {
  for (const LoweringCase& c : kCases) {
    // Map the TK-941 flag pair (bits 1, 2) onto the window's pair.
    auto map_flag = [&](int flag) {
      if (flag_low_bit_to_pair == 0) return flag;
      int mapped = flag & ~0x16;
      if (flag & 0x02) mapped |= 0x02;
      if (flag & 0x04) mapped |= 0x10;
      return mapped;
    };
    const int code = c.code - code_shift;
    const FlaggedCode read{code & 0xFF, code >> 8, map_flag(c.flag)};
    std::optional<FlaggedCode> got = LowerFlaggedCode(window, read);
    SCOPED_TRACE(testing::Message() << std::hex << "code 0x" << code << " flag 0x" << read.flag);
    if (!c.new_code) {
      EXPECT_FALSE(got.has_value());
      continue;
    }
    ASSERT_TRUE(got.has_value());
    const int expected = *c.new_code - code_shift;
    EXPECT_EQ(*got, (FlaggedCode{expected & 0xFF, expected >> 8, map_flag(c.new_flag)}));
  }
}

TEST(CodeLowering, Tk941WindowRulesTable) { CheckCases(kTk941Window, 0, 0); }

TEST(CodeLowering, Tk431WindowRulesTableWithItsFlagBits) { CheckCases(kTk431Window, 0x8000, 1); }

TEST(CodeLowering, Tk431FlagValuesFromTheRadio) {
  struct FlagCase {
    int flag;
    int new_flag;
    int new_code;
  };
  const FlagCase cases[] = {
      {0x02, 0x02, 0x17C1}, {0x10, 0x10, 0x17C1}, {0x12, 0x10, 0x0FF1}, {0x13, 0x11, 0x0FF1},
      {0x16, 0x14, 0x0FF1}, {0x32, 0x30, 0x0FF1}, {0xFF, 0xFD, 0x0FF1},
  };
  for (const FlagCase& c : cases) {
    std::optional<FlaggedCode> got = LowerFlaggedCode(kTk431Window, {0x41, 0x1A, c.flag});
    ASSERT_TRUE(got.has_value()) << c.flag;
    EXPECT_EQ(*got, (FlaggedCode{c.new_code & 0xFF, c.new_code >> 8, c.new_flag})) << c.flag;
  }
}

// Every result must fall outside the window, so a second run leaves it alone,
// and the low four bits of the code never change.
TEST(CodeLowering, EveryResultLiesBelowTheWindow) {
  for (const LoweringWindow& window : {kTk431Window, kTk941Window}) {
    for (int code = 0; code < 0x10000; ++code) {
      for (int flag : {0x00, 0xFF}) {
        std::optional<FlaggedCode> got = LowerFlaggedCode(window, {code & 0xFF, code >> 8, flag});
        if (!got) continue;
        const int result = got->high * 256 + got->low;
        ASSERT_GE(got->low, 0);
        ASSERT_LE(got->low, 255);
        ASSERT_LT(result, window.base_high * 256 + 0x41);
        ASSERT_EQ(result & 0x0F, code & 0x0F);
        ASSERT_FALSE(LowerFlaggedCode(window, *got).has_value());
      }
    }
  }
}

}  // namespace
}  // namespace orv
