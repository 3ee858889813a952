/*
 * Runs both converters on in-memory files and compares the bytes left behind, the screen text and
 * the logged read and write positions with numbers worked out here. Expected positions come from
 * plain arithmetic, not from the grid constants, so a wrong grid shows up as a mismatch. Positions
 * are 1-based while the byte vector is 0-based, hence the - 1 wherever a position indexes the
 * bytes directly. The last test leaves files aside and checks the raise itself over all 16-bit
 * codes.
 */
#include "convert800/tk930.h"

#include <gtest/gtest.h>

#include "convert800/kpg5d_grid.h"
#include "testing/converter_run.h"

namespace orv {
namespace {

using testkit::CodeAt;
using testkit::ConverterRun;
using testkit::PutCode;
using testkit::RunConverter;

// Deduces to a function pointer, the type the convert fields of the case tables below hold.
constexpr auto RunTk930 = ConvertTk930;
constexpr auto RunTk930Hd = ConvertTk930Hd;

// Gives the low-byte position of each slot, group by group; the high byte follows at + 1. With
// (151, 64, 6, 4) that is 151, 153, 155, 157, then 215 and so on up to 477.
std::vector<std::int64_t> GridPositions(std::int64_t first, std::int64_t spacing, int groups,
                                        int slots) {
  std::vector<std::int64_t> positions;
  for (int r = 0; r < groups; ++r) {
    for (int j = 0; j < slots; ++j) positions.push_back(first + spacing * r + 2 * j);
  }
  return positions;
}

struct RaiseCase {
  int code;
  int result;
};
// The decimal rows sit on the window edges: 31713 to 32431 gains 4080 and 32432 to 33231 gains
// 4640. Rows such as 0x7C20 and 0x7EFF also force a carry from the low byte into the high one.
const RaiseCase kRaiseCases[] = {
    {31712, 31712}, {31713, 35793}, {32431, 36511}, {32432, 37072}, {33231, 37871},
    {33232, 33232}, {0x7C20, 0x8C10}, {0x7F00, 0x9120}, {0x7BFF, 0x8BEF}, {0x8100, 0x9320},
    {0x0000, 0x0000}, {0xFFFF, 0xFFFF}, {0x7EFF, 0x911F},
};

// The cases fill the TK-930's 24 slots (the rest left 0); every slot is read
// low then high and written back the same way, changed or not.
TEST(Tk930, RaisesBothWindowsAndWritesEverySlot) {
  const std::vector<std::int64_t> slots = GridPositions(151, 64, 6, 4);
  MemoryFile file{std::vector<std::uint8_t>(600, 0xA5)};
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // Slots beyond the table get 0x7EB0 (32432), the first code of the upper window, so they must
    // come back as 0x90D0 (32432 + 4640).
    PutCode(file.bytes, slots[i], i < std::size(kRaiseCases) ? kRaiseCases[i].code : 0x7EB0);
  }
  const std::vector<std::uint8_t> before = file.bytes;

  ConverterRun run = RunConverter(file, RunTk930);
  ASSERT_FALSE(run.failure.has_value());
  EXPECT_EQ(run.screen, "Processing data file for TK-930..\nProcess Complete\n");
  std::vector<std::int64_t> touched;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const int expected = i < std::size(kRaiseCases) ? kRaiseCases[i].result : 0x90D0;
    EXPECT_EQ(CodeAt(file.bytes, slots[i]), expected) << "slot " << i;
    touched.push_back(slots[i]);
    touched.push_back(slots[i] + 1);
  }
  EXPECT_EQ(run.reads, touched);
  // Must stop the test on a mismatch, because the loop below indexes run.writes by the same count.
  ASSERT_EQ(run.writes.size(), touched.size());
  for (std::size_t i = 0; i < touched.size(); ++i) {
    EXPECT_EQ(run.writes[i].first, touched[i]);
    // Puts the old value back at each slot byte, so that the comparison after the loop can only
    // fail on bytes outside the grid.
    file.bytes[touched[i] - 1] = before[touched[i] - 1];
  }
  EXPECT_EQ(file.bytes, before);  // and nothing outside the grid changed
}

TEST(Tk930, HdVariantVisitsItsOwnGrid) {
  MemoryFile file{std::vector<std::uint8_t>(2400, 0)};
  PutCode(file.bytes, 561, 31713);
  PutCode(file.bytes, 2307, 33231);
  PutCode(file.bytes, 581, 31713);  // between groups: never touched
  ConverterRun run = RunConverter(file, RunTk930Hd);
  EXPECT_EQ(run.screen, "Processing data file for TK-930HD..\nProcess Complete\n");
  std::vector<std::int64_t> touched;
  for (std::int64_t p : GridPositions(561, 192, 10, 10)) {
    touched.push_back(p);
    touched.push_back(p + 1);
  }
  EXPECT_EQ(run.reads, touched);
  // 10 groups of 10 slots, two bytes each: the slots holding 0 are written as well.
  EXPECT_EQ(run.writes.size(), 200u);
  EXPECT_EQ(CodeAt(file.bytes, 561), 35793);
  EXPECT_EQ(CodeAt(file.bytes, 2307), 37871);
  EXPECT_EQ(CodeAt(file.bytes, 581), 31713);
}

// Reads past the end give 0 and every slot is written back, so a short file
// grows to the grid's last position.
TEST(Tk930, ShortFileGrowsToTheEndOfTheGrid) {
  struct GrowCase {
    void (*convert)(orv::Run&, const std::string&);
    std::size_t size_after;
  };
  // The 160 bytes cover the first TK-930 group (151 to 158) but end before the TK-930HD grid
  // begins at 561, so in the second case every slot is read past the end.
  for (const GrowCase& c : {GrowCase{RunTk930, 478}, GrowCase{RunTk930Hd, 2308}}) {
    MemoryFile file{std::vector<std::uint8_t>(160, 0)};
    PutCode(file.bytes, 151, 0x7C20);
    ConverterRun run = RunConverter(file, c.convert);
    ASSERT_FALSE(run.failure.has_value());
    EXPECT_EQ(file.bytes.size(), c.size_after);
    EXPECT_EQ(file.bytes.back(), 0);
  }
  EXPECT_EQ(Kpg5dLastPosition(kTk930Grid), 478);
  EXPECT_EQ(Kpg5dLastPosition(kTk930HdGrid), 2308);
}

TEST(Tk930, ReadOnlyFileFailsAtTheFirstSlotUnchanged) {
  struct ReadOnlyCase {
    void (*convert)(orv::Run&, const std::string&);
    std::int64_t first;
  };
  for (const ReadOnlyCase& c : {ReadOnlyCase{RunTk930, 151}, ReadOnlyCase{RunTk930Hd, 561}}) {
    // Each slot reads as 0x1212, which is in neither window. The write is attempted all the same,
    // so the failure comes at the first slot.
    MemoryFile file{std::vector<std::uint8_t>(2400, 0x12)};
    file.read_only = true;
    const std::vector<std::uint8_t> before = file.bytes;
    ConverterRun run = RunConverter(file, c.convert);
    ASSERT_TRUE(run.failure.has_value());
    EXPECT_EQ(run.failure->text, "Path/File access error");
    // Both bytes of the first slot are read before the first write fails, and no later slot is
    // reached.
    EXPECT_EQ(run.reads, (std::vector<std::int64_t>{c.first, c.first + 1}));
    EXPECT_EQ(file.bytes, before);
  }
}

TEST(Tk930, SecondRunChangesNoByte) {
  MemoryFile file{std::vector<std::uint8_t>(2308, 0)};
  int code = 31700;
  for (std::int64_t p : GridPositions(561, 192, 10, 10)) {
    PutCode(file.bytes, p, code);
    code += 16;  // 31700 .. 33284, across both windows
  }
  RunConverter(file, RunTk930Hd);
  const std::vector<std::uint8_t> converted = file.bytes;
  // Raised codes start at 35793, above the upper window's end at 33231, so this run writes back
  // what it reads.
  ConverterRun second = RunConverter(file, RunTk930Hd);
  EXPECT_FALSE(second.failure.has_value());
  EXPECT_EQ(file.bytes, converted);
}

// Checked against plain 16-bit sums: both windows, on the value as read.
TEST(Tk930, RaiseMatchesTheWindowsForEveryCode) {
  for (int code = 0; code < 0x10000; ++code) {
    int expected = code;
    if (code > 31712 && code < 32432) expected = code + 4080;
    if (code > 32431 && code < 33232) expected = code + 4640;
    const CodeBytes got = RaiseKpg5dCode({code & 0xFF, code >> 8});
    ASSERT_EQ(got, (CodeBytes{expected & 0xFF, expected >> 8})) << code;
  }
}

}  // namespace
}  // namespace orv
