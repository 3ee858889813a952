#include "convert900/kpg25d_lists.h"

#include <gtest/gtest.h>

#include "testing/converter_run.h"
#include "testing/kpg25d_file.h"

namespace orv {
namespace {

using testkit::ConverterRun;
using testkit::Kpg25dFile;
using testkit::RunConverter;
using testkit::SetKpg25dList;

// Pointers with a 255 byte are absent and never reach the arithmetic.
bool OverflowingPointer(int low, int high) {
  if (low == 255 || high == 255) return false;
  return (high >= 230 && high <= 254) || (high == 229 && low >= 233);
}

// Through the walk, list 0 holding each of the 65536 pointers (length 0):
// absent for a 255 byte, "Overflow" for exactly the known set, else the
// length is read and the run goes on.
TEST(Kpg25dLists, OverflowForExactlyTheKnownPointersOverAllValues) {
  MemoryFile file{Kpg25dFile(120)};
  int overflows = 0;
  for (int pointer = 0; pointer < 0x10000; ++pointer) {
    const int low = pointer & 0xFF;
    const int high = pointer >> 8;
    SetKpg25dList(file.bytes, 0, pointer, 0);
    ConverterRun run = RunConverter(file, [](orv::Run& r, const std::string& name) {
      r.file.Open(name);
      WalkKpg25dLists(r.file, [](const Kpg25dRecord&) { FAIL() << "no record expected"; });
      r.file.Close();
    });
    if (OverflowingPointer(low, high)) {
      ++overflows;
      ASSERT_TRUE(run.failure.has_value()) << std::hex << pointer;
      ASSERT_EQ(run.failure->text, "Overflow");
      ASSERT_EQ(run.reads, (std::vector<std::int64_t>{9, 10}));
    } else {
      ASSERT_FALSE(run.failure.has_value()) << std::hex << pointer;
      const bool absent = low == 255 || high == 255;
      ASSERT_EQ(run.reads.size(), absent ? 64u : 65u) << std::hex << pointer;
      if (!absent) {
        ASSERT_EQ(run.reads[2], 74);
        ASSERT_EQ(Kpg25dListStart(low, high), pointer - 26088);
      }
    }
  }
  EXPECT_EQ(overflows, 25 * 255 + 22);
}

TEST(Kpg25dLists, ListStartOfTheWorkedPointerAndTheExtremes) {
  EXPECT_EQ(Kpg25dListStart(0x50, 0x68), 616);
  EXPECT_EQ(Kpg25dListStart(0x00, 0x67), 280);
  EXPECT_EQ(Kpg25dListStart(0xE9, 0x65), 1);
  EXPECT_EQ(Kpg25dListStart(0xE8, 0x65), 0);
  EXPECT_EQ(Kpg25dListStart(0x00, 0x00), -26088);
  EXPECT_EQ(Kpg25dListStart(0xE8, 0xE5), 32768);  // the last pointer that fits
  EXPECT_EQ(Kpg25dListStart(0xE9, 0xE5), std::nullopt);
}

// Lists are visited in table order, records 19 bytes apart, absent lists and
// lists of length 0 give nothing; positions past 16 bits are kept whole.
TEST(Kpg25dLists, VisitsEveryRecordInOrder) {
  MemoryFile file{Kpg25dFile(120)};
  SetKpg25dList(file.bytes, 0, 0x6850, 2);
  SetKpg25dList(file.bytes, 1, 0x6900, 0);
  SetKpg25dList(file.bytes, 2, 0x6900, 1);
  file.bytes[8 + 2 * 3] = 0xFF;  // list 3: low byte marks it absent
  file.bytes[9 + 2 * 3] = 0x68;
  file.bytes[73 + 3] = 5;
  file.bytes[8 + 2 * 4] = 0x00;  // list 4: high byte marks it absent
  file.bytes[9 + 2 * 4] = 0xFF;
  file.bytes[73 + 4] = 5;
  SetKpg25dList(file.bytes, 31, 0xE5E8, 3);

  struct Seen {
    int list, record;
    std::int64_t position;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  ConverterRun run = RunConverter(file, [&](orv::Run& r, const std::string& name) {
    r.file.Open(name);
    WalkKpg25dLists(r.file, [&](const Kpg25dRecord& record) {
      seen.push_back({record.list, record.record, record.position});
    });
    r.file.Close();
  });
  ASSERT_FALSE(run.failure.has_value());
  const std::vector<Seen> expected{{0, 0, 616}, {0, 1, 635}, {2, 0, 792},
                                   {31, 0, 32768}, {31, 1, 32787}, {31, 2, 32806}};
  EXPECT_EQ(seen, expected);
  // Lengths are read for present lists only: 0, 1, 2 and 31.
  std::vector<std::int64_t> length_reads;
  for (std::int64_t p : run.reads) {
    if (p >= 73) length_reads.push_back(p);
  }
  EXPECT_EQ(length_reads, (std::vector<std::int64_t>{74, 75, 76, 105}));
}

}  // namespace
}  // namespace orv
