#include "convert900/tk431.h"

#include <gtest/gtest.h>

#include <set>

#include "convert900/kpg16d_layout.h"
#include "testing/converter_run.h"
#include "testing/kpg16d_file.h"

namespace orv {
namespace {

using testkit::CodeAt;
using testkit::ConverterRun;
using testkit::Kpg16dFile;
using testkit::PutCode;
using testkit::RunConverter;
using testkit::Same;

const char kScreen[] = "Processing data file for TK-431..\nProcess Complete\n";

TEST(Tk431, WorkedExampleWritesLowHighFlagInOrder) {
  MemoryFile file{Kpg16dFile(1, Same(0x5A))};
  file.bytes[0] = 0;
  PutCode(file.bytes, 33, 0x1A41);
  file.bytes[92] = 0x12;
  std::vector<std::uint8_t> expected = file.bytes;
  expected[32] = 0xF1;
  expected[33] = 0x0F;
  expected[92] = 0x10;

  ConverterRun run = RunConverter(file, ConvertTk431);
  EXPECT_FALSE(run.failure.has_value());
  EXPECT_EQ(run.screen, kScreen);
  EXPECT_EQ(run.opened_name, "RADIO.DAT");
  EXPECT_EQ(file.bytes, expected);
  const std::vector<std::pair<std::int64_t, int>> writes{{33, 0xF1}, {34, 0x0F}, {93, 0x10}};
  EXPECT_EQ(run.writes, writes);
  // Entry 1 is read low, high, flag right after the lead byte.
  ASSERT_GE(run.reads.size(), 4u);
  EXPECT_EQ(std::vector<std::int64_t>(run.reads.begin(), run.reads.begin() + 4),
            (std::vector<std::int64_t>{1, 33, 34, 93}));
}

// Every entry of every block with lead byte 0 holds a window code; blocks
// with another lead byte must stay as they are, and no byte but an entry's is
// ever written.
TEST(Tk431, ConvertsOnlyBlocksWithLeadByteZeroAndOnlyEntryBytes) {
  MemoryFile file{Kpg16dFile(0, Same(0x5A))};
  std::set<std::int64_t> entry_positions;
  for (int j = 0; j < 16; ++j) {
    if (j % 3 == 1) file.bytes[256 * j] = static_cast<std::uint8_t>(j);  // non-zero lead
    for (int k = 1; k <= 10; ++k) {
      const std::int64_t s = 256 * j + 1;
      PutCode(file.bytes, s + 30 + 2 * k, 0x1A90 + k);  // rule B
      file.bytes[s + 91 + k - 1] = (k % 2) ? 0x12 : 0x02;
      entry_positions.insert({s + 30 + 2 * k, s + 31 + 2 * k, s + 91 + k});
    }
  }
  const std::vector<std::uint8_t> before = file.bytes;

  ConverterRun run = RunConverter(file, ConvertTk431);
  ASSERT_FALSE(run.failure.has_value());
  for (int j = 0; j < 16; ++j) {
    const std::int64_t s = 256 * j + 1;
    for (int k = 1; k <= 10; ++k) {
      SCOPED_TRACE(::testing::Message() << "block " << j << " entry " << k);
      const bool flagged = k % 2;
      if (j % 3 == 1) {
        EXPECT_EQ(CodeAt(file.bytes, s + 30 + 2 * k), 0x1A90 + k);
      } else {
        EXPECT_EQ(CodeAt(file.bytes, s + 30 + 2 * k), 0x1A90 + k - (flagged ? 0x0910 : 0x0550));
        EXPECT_EQ(file.bytes[s + 91 + k - 1], flagged ? 0x10 : 0x02);
      }
    }
  }
  for (std::int64_t p = 1; p <= 4096; ++p) {
    if (!entry_positions.count(p)) {
      ASSERT_EQ(file.bytes[p - 1], before[p - 1]) << "position " << p;
    }
  }
  for (std::int64_t p : run.reads) EXPECT_LE(p, 3942);
  // The last block's entries sit where the layout says.
  EXPECT_EQ(Kpg16dEntryAt(15, 1).low_position, 3873);
  EXPECT_EQ(Kpg16dEntryAt(15, 10).high_position, 3892);
  EXPECT_EQ(Kpg16dEntryAt(15, 1).flag_position, 3933);
  EXPECT_EQ(Kpg16dEntryAt(15, 10).flag_position, 3942);
}

TEST(Tk431, AllLeadBytesNonZeroReadsOnlyThemAndWritesNothing) {
  MemoryFile file{Kpg16dFile(0x80, Same(0x1A))};  // codes 0x1A1A would not matter anyway
  for (int j = 0; j < 16; ++j) PutCode(file.bytes, 256 * j + 33, 0x1A41);
  ConverterRun run = RunConverter(file, ConvertTk431);
  EXPECT_EQ(run.screen, kScreen);
  EXPECT_TRUE(run.writes.empty());
  std::vector<std::int64_t> leads;
  for (int j = 0; j < 16; ++j) leads.push_back(256 * j + 1);
  EXPECT_EQ(run.reads, leads);
}

// The code bytes are in the file but the flag byte is not: the flag reads 0
// (plain amount) and writing it back lengthens the file to position 93.
// Blocks past the end read as lead 0 with codes 0 and are not written.
TEST(Tk431, ShortFileIsLengthenedToTheFlagByte) {
  MemoryFile file{std::vector<std::uint8_t>(40, 0)};
  PutCode(file.bytes, 33, 0x1A41);
  ConverterRun run = RunConverter(file, ConvertTk431);
  ASSERT_FALSE(run.failure.has_value());
  ASSERT_EQ(file.bytes.size(), 93u);
  EXPECT_EQ(CodeAt(file.bytes, 33), 0x17C1);
  EXPECT_EQ(file.bytes[92], 0);
  EXPECT_EQ(run.writes.size(), 3u);
}

TEST(Tk431, ReadOnlyFileFailsAtTheFirstWriteUnchanged) {
  MemoryFile file{Kpg16dFile(0, Same(0x5A))};
  PutCode(file.bytes, 256 * 2 + 1 + 32, 0x1B80);  // block 2, entry 1
  file.read_only = true;
  const std::vector<std::uint8_t> before = file.bytes;
  ConverterRun run = RunConverter(file, ConvertTk431);
  ASSERT_TRUE(run.failure.has_value());
  EXPECT_EQ(run.failure->text, "Path/File access error");
  EXPECT_EQ(file.bytes, before);
  EXPECT_EQ(run.screen, "Processing data file for TK-431..\n");
  EXPECT_EQ(run.reads.back(), 256 * 2 + 1 + 91 + 1);  // the entry's flag byte came last
}

TEST(Tk431, SecondRunChangesNothing) {
  MemoryFile file{Kpg16dFile(0, Same(0))};
  int code = 0x1A30;
  for (int j = 0; j < 16; ++j) {
    for (int k = 1; k <= 10; ++k) {
      PutCode(file.bytes, 256 * j + 31 + 2 * k, code);
      file.bytes[256 * j + 91 + k] = static_cast<std::uint8_t>(0x12 * (k % 3 == 0));
      code += 3;  // 0x1A30 .. 0x1BFD, across the whole window
    }
  }
  ConverterRun first = RunConverter(file, ConvertTk431);
  ASSERT_FALSE(first.failure.has_value());
  EXPECT_GT(first.writes.size(), 300u);
  const std::vector<std::uint8_t> converted = file.bytes;
  ConverterRun second = RunConverter(file, ConvertTk431);
  EXPECT_TRUE(second.writes.empty());
  EXPECT_EQ(file.bytes, converted);
}

}  // namespace
}  // namespace orv
