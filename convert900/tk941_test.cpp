#include "convert900/tk941.h"

#include <gtest/gtest.h>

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

const char kHeading[] = "Processing data file for TK-941..\n";
const char kScreen[] = "Processing data file for TK-941..\nProcess Complete\n";
using Writes = std::vector<std::pair<std::int64_t, int>>;

TEST(Tk941, WorkedExampleAndWriteOrder) {
  MemoryFile file{Kpg25dFile()};
  SetKpg25dList(file.bytes, 0, 0x6850, 3);
  SetKpg25dRecord(file.bytes, 616, 0x9A41, 0x06);  // rule A, flagged
  SetKpg25dRecord(file.bytes, 635, 0x9B80, 0x02);  // rule C, one bit only: plain, flag kept
  SetKpg25dRecord(file.bytes, 654, 0x9BD0, 0x06);  // outside: not written
  std::vector<std::uint8_t> expected = file.bytes;
  expected[615] = 0xF1, expected[616] = 0x8F, expected[623] = 0x04;
  expected[634] = 0x70, expected[635] = 0x97, expected[642] = 0x02;

  ConverterRun run = RunConverter(file, ConvertTk941);
  EXPECT_FALSE(run.failure.has_value());
  EXPECT_EQ(run.screen, kScreen);
  EXPECT_EQ(file.bytes, expected);
  EXPECT_EQ(run.writes, (Writes{{616, 0xF1}, {617, 0x8F}, {624, 0x04},
                                {635, 0x70}, {636, 0x97}, {643, 0x02}}));
  // The pointer table first, then the length, then each record low, high, flag.
  std::vector<std::int64_t> record_reads;
  for (std::int64_t p : run.reads) {
    if (p > 105) record_reads.push_back(p);
  }
  EXPECT_EQ(record_reads, (std::vector<std::int64_t>{616, 617, 624, 635, 636, 643, 654, 655, 662}));
  EXPECT_EQ(run.reads[0], 9);
  EXPECT_EQ(run.reads[1], 10);
  EXPECT_EQ(run.reads[2], 74);
}

// With every list absent only the pointer table is read: a file that ends at
// position 72 is enough and nothing past it is touched.
TEST(Tk941, AllListsAbsentReadsOnlyThePointerTable) {
  MemoryFile file{Kpg25dFile(72)};
  file.bytes[10] = 0x00;  // list 1: only its high byte marks it absent
  file.bytes[11] = 0xFF;
  file.bytes[12] = 0xFF;  // list 2: only its low byte
  file.bytes[13] = 0x68;
  ConverterRun run = RunConverter(file, ConvertTk941);
  EXPECT_EQ(run.screen, kScreen);
  EXPECT_TRUE(run.writes.empty());
  std::vector<std::int64_t> table;
  for (std::int64_t p = 9; p <= 72; ++p) table.push_back(p);
  EXPECT_EQ(run.reads, table);
}

TEST(Tk941, ListLengthZeroReadsNoRecord) {
  MemoryFile file{Kpg25dFile()};
  SetKpg25dList(file.bytes, 5, 0x6850, 0);
  SetKpg25dRecord(file.bytes, 616, 0x9A41, 0);
  ConverterRun run = RunConverter(file, ConvertTk941);
  EXPECT_TRUE(run.writes.empty());
  for (std::int64_t p : run.reads) EXPECT_LE(p, 105);
}

// A converted code lies below the window, so a record reached through a
// second list is read again but not changed again.
TEST(Tk941, TwoListsOnTheSameRecordsConvertEachOnce) {
  MemoryFile file{Kpg25dFile()};
  SetKpg25dList(file.bytes, 0, 0x6850, 2);
  SetKpg25dList(file.bytes, 7, 0x6850, 2);
  SetKpg25dRecord(file.bytes, 616, 0x9A90, 0x06);
  SetKpg25dRecord(file.bytes, 635, 0x9B7F, 0x00);
  ConverterRun run = RunConverter(file, ConvertTk941);
  EXPECT_EQ(run.writes.size(), 6u);
  EXPECT_EQ(CodeAt(file.bytes, 616), 0x9180);
  EXPECT_EQ(file.bytes[623], 0x04);
  EXPECT_EQ(CodeAt(file.bytes, 635), 0x962F);
}

// Lists before the failing pointer stay converted; nothing of the failing
// list or of later lists is read.
TEST(Tk941, OverflowingPointerEndsTheRunAfterEarlierLists) {
  for (int pointer : {0xE5E9, 0xE5FE, 0xE600, 0xFE00}) {
    MemoryFile file{Kpg25dFile()};
    SetKpg25dList(file.bytes, 0, 0x6850, 1);
    SetKpg25dRecord(file.bytes, 616, 0x9A41, 0x00);
    SetKpg25dList(file.bytes, 1, pointer, 1);
    SetKpg25dList(file.bytes, 2, 0x6850 + 19, 1);
    SetKpg25dRecord(file.bytes, 635, 0x9A41, 0x00);
    ConverterRun run = RunConverter(file, ConvertTk941);
    ASSERT_TRUE(run.failure.has_value()) << std::hex << pointer;
    EXPECT_EQ(run.failure->text, "Overflow");
    EXPECT_EQ(run.screen, kHeading);
    EXPECT_EQ(CodeAt(file.bytes, 616), 0x97C1);
    EXPECT_EQ(CodeAt(file.bytes, 635), 0x9A41);
    EXPECT_EQ(run.reads.back(), 12);  // list 1's high byte
  }
}

TEST(Tk941, PointerBelowTheFirstPositionIsABadRecordNumber) {
  MemoryFile file{Kpg25dFile()};
  SetKpg25dList(file.bytes, 0, 0x65E9, 1);  // list start 1: still a position
  SetKpg25dList(file.bytes, 1, 0x65E8, 1);  // list start 0
  ConverterRun run = RunConverter(file, ConvertTk941);
  ASSERT_TRUE(run.failure.has_value());
  EXPECT_EQ(run.failure->text, "Bad record number");
  EXPECT_EQ(run.reads.back(), 75);  // list 1's length; position 0 is never reached
  EXPECT_EQ(run.screen, kHeading);
}

TEST(Tk941, RecordsPastTheEndAreNotWritten) {
  MemoryFile file{Kpg25dFile(300)};
  SetKpg25dList(file.bytes, 0, 0x6850, 4);
  ConverterRun run = RunConverter(file, ConvertTk941);
  EXPECT_FALSE(run.failure.has_value());
  EXPECT_TRUE(run.writes.empty());
  EXPECT_EQ(file.bytes.size(), 300u);
}

TEST(Tk941, ReadOnlyFileFailsAtTheFirstWriteUnchanged) {
  MemoryFile file{Kpg25dFile()};
  SetKpg25dList(file.bytes, 0, 0x6850, 2);
  SetKpg25dRecord(file.bytes, 635, 0x9A41, 0x06);
  file.read_only = true;
  const std::vector<std::uint8_t> before = file.bytes;
  ConverterRun run = RunConverter(file, ConvertTk941);
  ASSERT_TRUE(run.failure.has_value());
  EXPECT_EQ(run.failure->text, "Path/File access error");
  EXPECT_EQ(file.bytes, before);
  EXPECT_EQ(run.screen, kHeading);
}

TEST(Tk941, SecondRunChangesNothing) {
  MemoryFile file{Kpg25dFile()};
  SetKpg25dList(file.bytes, 0, 0x6850, 200);
  SetKpg25dList(file.bytes, 1, 0x6850 + 19 * 200, 200);
  for (int k = 0; k < 400; ++k) {
    SetKpg25dRecord(file.bytes, Kpg25dRecordPosition(0x6850, k), 0x9A38 + 2 * k, (k % 4 == 0) ? 0x06 : 0x04);
  }
  ConverterRun first = RunConverter(file, ConvertTk941);
  ASSERT_FALSE(first.failure.has_value());
  EXPECT_EQ(first.writes.size(), 3u * 199);  // the even codes 0x9A42 to 0x9BCE
  const std::vector<std::uint8_t> converted = file.bytes;
  ConverterRun second = RunConverter(file, ConvertTk941);
  EXPECT_TRUE(second.writes.empty());
  EXPECT_EQ(file.bytes, converted);
}

}  // namespace
}  // namespace orv
