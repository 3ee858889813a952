/*
 * Checks the moves of the MHz bytes on their own, with no data file: FieldByte 3 and 4 go in and
 * the moved pair comes out. Two tables pin chosen pairs for KPG49D and KPG35D, inside the windows
 * and outside them. A last test runs all 65536 pairs through both packages and requires that a
 * second move changes nothing.
 */
#include "dat/frequency_moves.h"

#include <gtest/gtest.h>

namespace orv::dat {
namespace {

constexpr FrequencyField kRx = FrequencyField::kRx;
constexpr FrequencyField kTx = FrequencyField::kTx;

struct Kpg49dCase {
  FrequencyField field;
  MhzBytes in;
  MhzBytes out;
};

TEST(Kpg49dMoves, EachRuleAtItsEdgesAndTheFieldsItLeavesAlone) {
  // The pair acts as one word, M high, and keeps its distance from the window's start: 0x9355 is 5
  // past 0x9350, so it becomes 0x9270 + 5 = 0x9275. Windows are byte ranges, so 0x7A falls inside
  // 0x70 to 0x89, while 0x9A lies just past the last RX window.
  const Kpg49dCase cases[] = {
      {kRx, {0x55, 0x93}, {0x75, 0x92}},  // 935.5 -> 927.5
      {kRx, {0x50, 0x93}, {0x70, 0x92}},  // 935.0 -> 927.0
      {kRx, {0x59, 0x93}, {0x79, 0x92}},
      {kRx, {0x60, 0x93}, {0x90, 0x91}},  // 936.0 -> 919.0
      {kRx, {0x69, 0x93}, {0x99, 0x91}},
      {kRx, {0x70, 0x93}, {0x00, 0x92}},  // 937.0 -> 920.0
      {kRx, {0x7A, 0x93}, {0x0A, 0x92}},  // not BCD, still in the byte range
      {kRx, {0x89, 0x93}, {0x19, 0x92}},  // 938.9 -> 921.9
      {kRx, {0x90, 0x93}, {0x60, 0x92}},  // 939.0 -> 926.0
      {kRx, {0x99, 0x93}, {0x69, 0x92}},
      {kRx, {0x4F, 0x93}, {0x4F, 0x93}},  // below 935
      {kRx, {0x00, 0x93}, {0x00, 0x93}},  // 930
      {kRx, {0x9A, 0x93}, {0x9A, 0x93}},
      {kRx, {0x00, 0x94}, {0x00, 0x94}},  // 940
      {kRx, {0x65, 0x89}, {0x65, 0x89}},  // TX rules do not touch RX
      {kRx, {0x05, 0x90}, {0x05, 0x90}},
      {kTx, {0x65, 0x89}, {0x25, 0x90}},  // 896.5 -> 902.5
      {kTx, {0x60, 0x89}, {0x20, 0x90}},
      {kTx, {0x6F, 0x89}, {0x2F, 0x90}},
      {kTx, {0x70, 0x89}, {0x70, 0x90}},  // 897.0 -> 907.0
      {kTx, {0x85, 0x89}, {0x85, 0x90}},  // 898.5 -> 908.5
      {kTx, {0x99, 0x89}, {0x99, 0x90}},  // 899.9 -> 909.9
      {kTx, {0x5F, 0x89}, {0x5F, 0x89}},  // 895
      {kTx, {0x9A, 0x89}, {0x9A, 0x89}},
      {kTx, {0x00, 0x90}, {0x30, 0x90}},  // 900.0 -> 903.0
      {kTx, {0x09, 0x90}, {0x39, 0x90}},
      {kTx, {0x0A, 0x90}, {0x0A, 0x90}},
      {kTx, {0x10, 0x90}, {0x10, 0x90}},  // 901
      {kTx, {0x55, 0x93}, {0x55, 0x93}},  // RX rules do not touch TX
  };
  for (const Kpg49dCase& c : cases) {
    const MhzBytes out = MoveKpg49dField(c.field, c.in);
    // The field is named because pairs such as 55 93 stand in the table under both RX and TX, with
    // different results.
    EXPECT_EQ(out, c.out) << (c.field == kRx ? "RX " : "TX ") << std::hex << c.in.x << " "
                          << c.in.m << " gave " << out.x << " " << out.m;
  }
}

TEST(Kpg35dMoves, MhzByteMovesTogetherWithItsHundredsDigit) {
  struct Case {
    MhzBytes in;
    MhzBytes out;
  };
  // Here X holds the tens and units of MHz and M the hundreds, so 896 (0x0896) becomes 902
  // (0x0902) by changing both bytes, while 996 (0x0996) stays because X 0x96 moves only under M
  // 0x08.
  const Case cases[] = {
      {{0x35, 0x09}, {0x27, 0x09}},  // 935 -> 927
      {{0x36, 0x09}, {0x19, 0x09}},  // 936 -> 919
      {{0x37, 0x09}, {0x20, 0x09}},  // 937 -> 920
      {{0x38, 0x09}, {0x21, 0x09}},  // 938 -> 921
      {{0x39, 0x09}, {0x26, 0x09}},  // 939 -> 926
      {{0x00, 0x09}, {0x03, 0x09}},  // 900 -> 903
      {{0x96, 0x08}, {0x02, 0x09}},  // 896 -> 902
      {{0x97, 0x08}, {0x07, 0x09}},  // 897 -> 907
      {{0x98, 0x08}, {0x08, 0x09}},  // 898 -> 908
      {{0x99, 0x08}, {0x09, 0x09}},  // 899 -> 909
      {{0x01, 0x09}, {0x01, 0x09}},  // 901
      {{0x30, 0x09}, {0x30, 0x09}},  // 930
      {{0x40, 0x09}, {0x40, 0x09}},  // 940
      {{0x27, 0x09}, {0x27, 0x09}},  // already in band
      {{0x50, 0x08}, {0x50, 0x08}},  // 850 stays 850, not 950
      {{0x00, 0x00}, {0x00, 0x00}},  // an empty field stays empty
      {{0x00, 0x08}, {0x00, 0x08}},  // 800
      {{0x35, 0x08}, {0x35, 0x08}},  // 835
      {{0x96, 0x09}, {0x96, 0x09}},  // 996
      {{0x35, 0x00}, {0x35, 0x00}},
  };
  for (const Case& c : cases) {
    const MhzBytes out = MoveKpg35dField(c.in);
    EXPECT_EQ(out, c.out) << std::hex << c.in.x << " " << c.in.m << " gave " << out.x << " "
                          << out.m;
  }
}

// A second batch must find nothing left to move, whatever the bytes were.
TEST(FrequencyMoves, MovingTwiceChangesNothingMoreForEveryBytePair) {
  for (int x = 0; x <= 0xFF; ++x) {
    for (int m = 0; m <= 0xFF; ++m) {
      const MhzBytes in{x, m};
      for (FrequencyField field : {kRx, kTx}) {
        const MhzBytes once = MoveKpg49dField(field, in);
        // The compile-time check in the header rules out landing in a later rule's window; this
        // covers the earlier windows and the rule's own as well.
        ASSERT_EQ(MoveKpg49dField(field, once), once) << std::hex << x << " " << m;
        // KPG49D moves are whole MHz, so the low digit of X passes through: 0x9367 becomes 0x9197.
        ASSERT_EQ(once.x & 0x0F, x & 0x0F) << "the 100 kHz digit must stay";
        ASSERT_TRUE(once.x >= 0 && once.x <= 0xFF && once.m >= 0 && once.m <= 0xFF);
      }
      // No digit check here: in KPG35D the low digit of X is the MHz digit and does change, as
      // from 0x35 to 0x27.
      const MhzBytes once = MoveKpg35dField(in);
      ASSERT_EQ(MoveKpg35dField(once), once) << std::hex << x << " " << m;
      ASSERT_TRUE(once.x >= 0 && once.x <= 0xFF && once.m >= 0 && once.m <= 0xFF);
    }
  }
}

}  // namespace
}  // namespace orv::dat
