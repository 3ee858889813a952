/*
 * Checks reply cutting and number reading with tables of input and expected result, walked by a
 * loop that names the input when a row fails. The two number readers are tested apart because they
 * judge the same text differently: "12abc" is invalid to ParseNumberItem but 12 to
 * ReadNumberFromText.
 */
#include "runtime/console_reply.h"

#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "runtime/console.h"

namespace orv {
namespace {

struct CutCase {
  std::string line;
  std::optional<std::string> item;
};

TEST(CutReplyItem, TakesOneItemOrRefusesASecond) {
  // Commas and blanks inside quotes belong to the item; behind the closing quote only spaces may
  // follow, so even a tab refuses the line.
  const CutCase cases[] = {
      {"  radio.900  ", "radio.900"},
      {"\t radio.900", "radio.900"},
      {"Radio.Dat", "Radio.Dat"},
      {"\"a,b\"", "a,b"},
      {"  \" a, b \"   ", " a, b "},
      {"\"open to the end, ", "open to the end, "},
      {"", ""},
      {"     ", ""},
      {"a,b", std::nullopt},
      {"a,", std::nullopt},
      {",", std::nullopt},
      {"\"a\"x", std::nullopt},
      {"\"a\" ,b", std::nullopt},
      {"\"a\"\t", std::nullopt},
  };
  for (const CutCase& c : cases) {
    EXPECT_EQ(CutReplyItem(c.line), c.item) << "line [" << c.line << "]";
  }
}

struct NumberCase {
  std::string item;
  NumberItem::Kind kind;
  float value;
};

TEST(ParseNumberItem, ReadsTheNumberFormsAndRefusesTheRest) {
  using K = NumberItem::Kind;
  // "&O8" is invalid because 8 is no octal digit, which leaves the scan without a number, just as
  // "&H" does.
  const NumberCase cases[] = {
      {"", K::kValue, 0},
      {"12", K::kValue, 12},
      {"1 2", K::kValue, 12},
      {"- 5", K::kValue, -5},
      {"+7", K::kValue, 7},
      {"935.5125", K::kValue, 935.5125f},
      {".5", K::kValue, 0.5f},
      {"5.", K::kValue, 5},
      {"&H1F", K::kValue, 31},
      {"&h1f", K::kValue, 31},
      {"&O17", K::kValue, 15},
      {"1D2", K::kValue, 100},
      {"1.5E3!", K::kValue, 1500},
      {"2e-1#", K::kValue, 0.2f},
      {"1E", K::kValue, 1},
      {"3.4E38", K::kValue, 3.4e38f},
      {"12abc", K::kInvalid, 0},
      {"abc", K::kInvalid, 0},
      {"1.2.3", K::kInvalid, 0},
      {"-", K::kInvalid, 0},
      {".", K::kInvalid, 0},
      {"&H", K::kInvalid, 0},
      {"&O8", K::kInvalid, 0},
      {"5!!", K::kInvalid, 0},
      {"1E39", K::kTooLarge, 0},
      {"-1D400", K::kTooLarge, 0},
  };
  for (const NumberCase& c : cases) {
    NumberItem got = ParseNumberItem(c.item);
    EXPECT_EQ(got.kind, c.kind) << "item [" << c.item << "]";
    // In the other rows the 0 only fills the table.
    if (c.kind == K::kValue) {
      EXPECT_EQ(got.value, c.value) << "item [" << c.item << "]";
    }
  }
}

TEST(ParseNumberItem, MinusZeroReadsAsPlainZero) {
  NumberItem got = ParseNumberItem("-0");
  ASSERT_EQ(got.kind, NumberItem::Kind::kValue);
  EXPECT_EQ(got.value, 0.0f);
  // The comparison above cannot tell the zeros apart, since -0.0 == 0.0; only the sign bit shows
  // the difference.
  EXPECT_FALSE(std::signbit(got.value));
}

struct TextCase {
  std::string text;
  double value;
};

TEST(ReadNumberFromText, TakesTheLongestLeadingNumber) {
  // Blanks between digits are skipped, so "9 2 8 . 0 1" is one number, while the comma in "1,5"
  // ends the reading at 1.
  const TextCase cases[] = {
      {"", 0},
      {"   ", 0},
      {"abc", 0},
      {"-", 0},
      {" \t935.5125", 935.5125},
      {"935.5125 MHz", 935.5125},
      {"12abc", 12},
      {"1 2", 12},
      {"9 2 8 . 0 1", 928.01},
      {"1.5E3x", 1500},
      {"1E+", 1},
      {"2D-2", 0.02},
      {"&HFFz", 255},
      {"&O777", 511},
      {"1,5", 1},
      {"0.0125", 0.0125},
  };
  for (const TextCase& c : cases) {
    EXPECT_DOUBLE_EQ(ReadNumberFromText(c.text), c.value) << "text [" << c.text << "]";
  }
}

TEST(ReadNumberFromText, KeepsDoublePrecision) {
  // A single-precision reading would lose the last decimal.
  EXPECT_EQ(ReadNumberFromText("927.9875"), 927.9875);
  // Floats near this value lie 0.125 apart, so a single-precision reading would give 1234567.875.
  EXPECT_EQ(ReadNumberFromText("1234567.89"), 1234567.89);
}

}  // namespace
}  // namespace orv
