// An entry written straight in the run's copy must leave the file, and every
// write the medium is asked for, exactly as the same entry written byte by
// byte: after a refused batch too, when the entries go again one by one (as
// kept, or as a batch's walk goes again).
#include "runtime/entry_access.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/failure.h"
#include "testing/written_entries.h"

namespace orv {
namespace {

using testkit::ExpectAsBytewise;
using testkit::WriteOutcome;
using Way = testkit::WriteWay;
using Entry = testkit::EntryWrites;

std::vector<std::uint8_t> Filler(std::size_t size) { return testkit::FilledBytes(size); }

// Entries as converters write them: spans that overlap, one that changes
// nothing, one written twice over, one that reads only, one reaching into the
// last bytes of the file, one longer than a short entry, one past the end, one
// written byte by byte over a byte an entry in the copy wrote.
std::vector<Entry> Entries() {
  return {
      {{10, 0xA1}, {11, 0xA2}, {16, 0xA3}},
      {{14, 0xB1}, {15, 0xB2}, {17, 0xB3}},  // inside the span of the one before
      {{20, 19 * 7 + 3}},                    // the byte as it is (Filler)
      {{30, 1}, {31, 2}, {30, 3}, {31, 4}},  // two steps, each written
      {},
      {{16, 0xC1}, {40, 0xC2}},  // 25 bytes: not short
      {{197, 0xD1}, {200, 0xD2}},
      {{205, 0xE1}},  // lengthens the file
      {{50, 0xF1}, {51, 0xF2}},
      {{17, 0xC4}, {45, 0xC5}},  // byte by byte over the second one's byte
  };
}

// The entries written the given way over a file of `size` bytes whose write
// calls of the given numbers (1 the first) are refused.
WriteOutcome RunEntries(Way way, std::set<int> failing_writes, const std::vector<Entry>& entries,
                        std::size_t size = 200) {
  testkit::FaultyFile file{Filler(size)};
  file.failing_writes = std::move(failing_writes);
  return testkit::RunWalk(file, testkit::FaultyOpener(file), way, [&](RadioDataFile& data_file) {
    for (const Entry& entry : entries) testkit::WriteEntry(data_file, way, entry);
  });
}

TEST(EntryAccess, AnEntryInTheCopyIsHeldAsTheSameEntryByteByByte) {
  // The batch's writes refused (device errors), then the entries written one
  // by one until the one refused: each count of entries before it.
  const std::vector<std::set<int>> failures = {{}, {1}, {1, 2}, {1, 3}, {1, 4}, {1, 6}, {1, 8}, {1, 9}, {1, 10}};
  for (const std::set<int>& failing : failures) {
    SCOPED_TRACE(failing.size() < 2 ? "batch write" : "refused at write " + std::to_string(*failing.rbegin()));
    const WriteOutcome bytewise = RunEntries(Way::kBytewise, failing, Entries());
    for (Way way : {Way::kInCopy, Way::kBatch}) ExpectAsBytewise(RunEntries(way, failing, Entries()), bytewise);
  }
}

// A value no byte holds fails the write where the byte-by-byte write fails,
// and the bytes of the entry written before it reach the file with the report.
TEST(EntryAccess, AValueNoByteHoldsFailsAfterTheBytesBeforeIt) {
  const std::vector<Entry> entries = {{{10, 0x11}}, {{20, 0x22}, {21, 0x23}, {24, 256}, {25, 0x24}}};
  const WriteOutcome bytewise = RunEntries(Way::kBytewise, {}, entries);
  const WriteOutcome in_copy = RunEntries(Way::kInCopy, {}, entries);
  EXPECT_EQ(in_copy.failure, std::string(kIllegalFunctionCall));
  EXPECT_EQ(in_copy.bytes, bytewise.bytes);
  EXPECT_EQ(in_copy.calls, bytewise.calls);
  EXPECT_EQ(in_copy.bytes[20], 0x23);
  EXPECT_EQ(in_copy.bytes[24], Filler(200)[24]);
}

// The same entry cut short after writing over the one before it, with the
// batch's write refused: the entries go again one by one as they left their
// bytes.
TEST(EntryAccess, AnEntryCutShortOverAnEarlierOneGoesAgainAsItLeftItsBytes) {
  // (The batch's first write goes byte by byte.)
  const std::vector<Entry> entries = {
      {{5, 0x01}}, {{10, 0x11}, {11, 0x12}}, {{11, 0x21}, {12, 0x22}, {14, 256}}};
  for (const std::set<int>& failing : std::vector<std::set<int>>{{}, {1}, {1, 4}}) {
    const WriteOutcome bytewise = RunEntries(Way::kBytewise, failing, entries);
    for (Way way : {Way::kInCopy, Way::kBatch}) ExpectAsBytewise(RunEntries(way, failing, entries), bytewise);
  }
}

// Many entries as a layout's loop writes them: two fields a record in turn,
// two systems whose records lie two bytes apart, so that the second system's
// fields write over the first one's code bytes (with bytes changed, and left
// as found) and its code bytes over the first one's frequency bytes; a run
// broken by an entry of another shape. Each entry must go again as it left
// its bytes, whichever entry the medium refuses.
std::vector<Entry> LoopEntries() {
  std::vector<Entry> entries;
  for (int system = 0; system < 2; ++system) {
    for (int record = 0; record < 12; ++record) {
      const std::int64_t g = 20 + 2 * system + 32 * record;
      const int value = record * 5 + system;
      // The code byte written back as the file holds it, unless the other
      // system's field wrote it.
      const int rx_code = system == 0 ? static_cast<int>(Filler(600)[g + 8]) : 0x40 + record;
      entries.push_back({{g + 3, value}, {g + 4, 0x93}, {g + 9, rx_code}});
      entries.push_back({{g + 7, value + 1}, {g + 8, record % 3 == 0 ? 0x77 : 0x89}, {g + 10, 0x32}});
      if (record == 6) entries.push_back({{g + 20, 0x11}});
    }
  }
  return entries;
}

TEST(EntryAccess, EntriesOfALoopGoAgainAsTheyLeftTheirBytes) {
  const std::vector<Entry> entries = LoopEntries();
  std::vector<std::set<int>> failures = {{}, {1}};
  for (int refused : {2, 3, 13, 14, 26, 27, 28, 40, 51}) failures.push_back({1, refused});
  for (const std::set<int>& failing : failures) {
    SCOPED_TRACE(failing.size() < 2 ? "batch write" : "refused at write " + std::to_string(*failing.rbegin()));
    const WriteOutcome bytewise = RunEntries(Way::kBytewise, failing, entries, 600);
    for (Way way : {Way::kInCopy, Way::kBatch}) ExpectAsBytewise(RunEntries(way, failing, entries, 600), bytewise);
  }
}

}  // namespace
}  // namespace orv
