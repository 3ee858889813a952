/*
 * Builds KPG25D files in memory, runs the TK-940 converter on them and checks the resulting codes,
 * the screen text and the log of reads and writes. The list pointer 0x6850 used throughout places
 * a list at position 616: (0x68 - 103) * 256 + 279 + 0x50 + 1. Records follow 19 bytes apart, with
 * the code at the record's first two positions and the flag byte 8 further on. Two tests make a
 * run fail partway, to pin down what has reached the file by then.
 */
#include "convert800/tk940.h"

#include <gtest/gtest.h>

#include "convert800/tk940_steps.h"
#include "testing/converter_run.h"
#include "testing/kpg25d_file.h"

namespace orv {
namespace {

using testkit::CodeAt;
using testkit::ConverterRun;
using testkit::Kpg25dFile;
using testkit::Kpg25dRecordPosition;
using testkit::RunConverter;
using testkit::SetKpg25dList;
using testkit::SetKpg25dRecord;

const char kHeading[] = "Processing data file for TK-940..\n";
using Writes = std::vector<std::pair<std::int64_t, int>>;

struct StepCase {
  int code;
  std::vector<int> after_steps;  // the code written after each step that applies
};
// Rows pair up around the range edges. 0x72DF + 4080 stops at 0x82CF, just short of step 2, while
// 0x72E0 reaches 0x82D0 and moves again; 0x760F is the last code to take both steps, as 0x7610
// lands on 0x8600.
const StepCase kStepCases[] = {
    {0x0000, {0x0FF0}},
    {0x72DF, {0x82CF}},
    {0x72E0, {0x82D0, 0x94F0}},  // both steps: +8720
    {0x760F, {0x85FF, 0x981F}},
    {0x7610, {0x8600}},
    {0x8020, {0x9010}},  // carry in step 1
    {0x82CF, {0x92BF}},
    {0x82D0, {0x94F0}},  // borrow in step 2
    {0x85FF, {0x981F}},
    {0x8600, {}},
    {0xFFFF, {}},
};

// One list holds the cases; each step that applies writes low, high and the
// flag byte as read, and a record that no step changes is not written.
TEST(Tk940, StepsAndTheirWrites) {
  MemoryFile file{Kpg25dFile()};
  SetKpg25dList(file.bytes, 3, 0x6850, static_cast<int>(std::size(kStepCases)));
  Writes expected_writes;
  for (std::size_t k = 0; k < std::size(kStepCases); ++k) {
    const std::int64_t r = Kpg25dRecordPosition(0x6850, static_cast<int>(k));
    // A different flag for each record, from 0x40 up to 0x86, so that a flag written to the wrong
    // record is noticed.
    const int flag = 0x40 + static_cast<int>(k) * 7;
    SetKpg25dRecord(file.bytes, r, kStepCases[k].code, flag);
    for (int code : kStepCases[k].after_steps) {
      expected_writes.insert(expected_writes.end(),
                             {{r, code & 0xFF}, {r + 1, code >> 8}, {r + 8, flag}});
    }
  }
  ConverterRun run = RunConverter(file, ConvertTk940);
  ASSERT_FALSE(run.failure.has_value());
  EXPECT_EQ(run.screen, "Processing data file for TK-940..\nProcess Complete\n");
  // Compares order as well as content: a code taking both steps must show six writes, the first
  // three with the intermediate code.
  EXPECT_EQ(run.writes, expected_writes);
  for (std::size_t k = 0; k < std::size(kStepCases); ++k) {
    const std::vector<int>& steps = kStepCases[k].after_steps;
    const int expected = steps.empty() ? kStepCases[k].code : steps.back();
    EXPECT_EQ(CodeAt(file.bytes, Kpg25dRecordPosition(0x6850, static_cast<int>(k))), expected) << k;
  }
}

TEST(Tk940, StepsOverEveryCodeMatchTheirSums) {
  for (int code = 0; code < 0x10000; ++code) {
    int expected = code;
    if (code < 0x82D0) expected += 4080;
    // Tests the sum so far, not the code as read, which is what lets 0x72E0 to 0x760F gain both
    // amounts.
    if (expected >= 0x82D0 && expected <= 0x85FF) expected += 4640;
    // Starts as the code read, so it still holds the right answer when no step applies and the
    // callback is not called. Overwriting it from the callback is harmless because the steps work
    // on their own copy.
    CodeBytes last{code & 0xFF, code >> 8};
    ApplyTk940Steps(last, [&](const CodeBytes& raised) { last = raised; });
    ASSERT_EQ(last, (CodeBytes{expected & 0xFF, expected >> 8})) << code;
  }
}

// A record past the end reads as code 0 and flag 0, and is written as 0x0FF0
// with flag 0, which lengthens the file to its flag byte.
TEST(Tk940, RecordPastTheEndIsWrittenAndLengthensTheFile) {
  MemoryFile file{Kpg25dFile(620)};
  SetKpg25dList(file.bytes, 0, 0x6850, 2);
  ConverterRun run = RunConverter(file, ConvertTk940);
  ASSERT_FALSE(run.failure.has_value());
  // The second record begins at 635 and its flag byte is at 643, the last position written.
  ASSERT_EQ(file.bytes.size(), 643u);
  EXPECT_EQ(CodeAt(file.bytes, 635), 0x0FF0);
  EXPECT_EQ(file.bytes[642], 0);
  EXPECT_EQ(file.bytes[620], 0);  // the gap
}

TEST(Tk940, AllListsAbsentReadsOnlyThePointerTable) {
  MemoryFile file{Kpg25dFile(72)};
  ConverterRun run = RunConverter(file, ConvertTk940);
  EXPECT_EQ(run.screen, "Processing data file for TK-940..\nProcess Complete\n");
  EXPECT_TRUE(run.writes.empty());
  // The file is just long enough for the pointer table: the last of the 64 reads falls on its
  // final byte.
  EXPECT_EQ(run.reads.size(), 64u);
  EXPECT_EQ(run.reads.back(), 72);
}

TEST(Tk940, OverflowAfterAConvertedList) {
  MemoryFile file{Kpg25dFile()};
  SetKpg25dList(file.bytes, 0, 0x6850, 1);
  SetKpg25dRecord(file.bytes, 616, 0x8020, 0x99);
  // 0xE6 - 103 = 127 and 127 * 256 = 32512 still fit in 16 bits, but adding 279 gives 32791, past
  // 32767.
  SetKpg25dList(file.bytes, 1, 0xE6E6, 1);
  ConverterRun run = RunConverter(file, ConvertTk940);
  ASSERT_TRUE(run.failure.has_value());
  EXPECT_EQ(run.failure->text, "Overflow");
  EXPECT_EQ(run.screen, kHeading);
  // The first list was finished before the second pointer failed, and its changes stay in the
  // file.
  EXPECT_EQ(CodeAt(file.bytes, 616), 0x9010);
  EXPECT_EQ(file.bytes[623], 0x99);
}

TEST(Tk940, ReadOnlyFileFailsAtTheFirstWriteUnchanged) {
  MemoryFile file{Kpg25dFile()};
  SetKpg25dList(file.bytes, 0, 0x6850, 1);
  SetKpg25dRecord(file.bytes, 616, 0x9000, 0x00);  // not changed, not written
  // 19 more in the pointer's low byte moves the list from 616 to 635, clear of the first list's
  // only record.
  SetKpg25dList(file.bytes, 1, 0x6850 + 19, 1);
  SetKpg25dRecord(file.bytes, 635, 0x72E0, 0x00);
  file.read_only = true;
  const std::vector<std::uint8_t> before = file.bytes;
  ConverterRun run = RunConverter(file, ConvertTk940);
  ASSERT_TRUE(run.failure.has_value());
  EXPECT_EQ(run.failure->text, "Path/File access error");
  EXPECT_EQ(file.bytes, before);
  // The flag byte of the second record: all three of its bytes are read before the first write is
  // tried.
  EXPECT_EQ(run.reads.back(), 643);
}

// Only codes first raised from below 0x72E0 (now below 0x82D0) move again.
TEST(Tk940, SecondRunMovesOnlyCodesRaisedFromTheLowestRange) {
  const int codes[] = {0x0000, 0x72DF, 0x72E0, 0x7610, 0x82D0, 0x8600};
  // 0x0000 gains 4080 on each run (0x0FF0, then 0x1FE0), and 0x72DF goes to 0x82CF, then 0x92BF.
  // The other four are at 0x8600 or above after one run and stay put.
  const int after_second[] = {0x1FE0, 0x92BF, 0x94F0, 0x8600, 0x94F0, 0x8600};
  MemoryFile file{Kpg25dFile()};
  SetKpg25dList(file.bytes, 0, 0x6850, 6);
  for (int k = 0; k < 6; ++k) SetKpg25dRecord(file.bytes, Kpg25dRecordPosition(0x6850, k), codes[k], 0);
  RunConverter(file, ConvertTk940);
  ConverterRun second = RunConverter(file, ConvertTk940);
  EXPECT_EQ(second.writes.size(), 6u);  // records 0 and 1, one step each
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(CodeAt(file.bytes, Kpg25dRecordPosition(0x6850, k)), after_second[k]) << k;
  }
}

}  // namespace
}  // namespace orv
