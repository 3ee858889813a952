// An entry written straight in the run's copy must leave the file, and every
// write the medium is asked for, exactly as the same entry written byte by
// byte: after a refused batch too, when the entries go again one by one (as
// kept, or as a batch's walk goes again).
#include "runtime/entry_access.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/capture_console.h"
#include "runtime/failure.h"
#include "runtime/run.h"
#include "testing/faulty_file.h"

namespace orv {
namespace {

struct Write {
  std::int64_t position;
  int value;
};
using Entry = std::vector<Write>;

std::vector<std::uint8_t> Filler(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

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

std::pair<std::int64_t, std::int64_t> Span(const Entry& entry) {
  std::int64_t first = 1, last = 1;
  if (!entry.empty()) first = last = entry[0].position;
  for (const Write& w : entry) {
    first = std::min(first, w.position);
    last = std::max(last, w.position);
  }
  return {first, last};
}

struct Outcome {
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> calls;
  std::string failure;
  long byte_writes = 0;
};

// How the entries are written: byte by byte, in the copy, or in the copy as a
// batch that walks them again after a refused write.
enum class Way { kBytewise, kInCopy, kBatch };

Outcome RunEntries(Way way, std::set<int> failing_writes, const std::vector<Entry>& entries,
                   std::size_t size = 200) {
  testkit::FaultyFile file{Filler(size)};
  file.failing_writes = std::move(failing_writes);
  CaptureConsole io;
  Outcome outcome;
  {
    orv::Run run(io, testkit::FaultyOpener(file));
    try {
      run.file.Open("RADIO.DAT");
      auto walk = [&] {
        for (const Entry& entry : entries) {
          if (way != Way::kBytewise) {
            const auto [first, last] = Span(entry);
            ConvertEntry(run.file, first, last, [&](auto& bytes) {
              for (const Write& w : entry) bytes.Write(w.position, w.value);
            });
          } else {
            for (const Write& w : entry) run.file.WriteByte(w.position, w.value);
            run.file.EntryDone();
          }
        }
      };
      if (way == Way::kBatch) {
        run.file.RunBatch(walk);
      } else {
        walk();
      }
      outcome.byte_writes = run.file.ByteWrites();
      run.file.Close();
    } catch (const Failure& failure) {
      // As the failure report does: the held bytes first, and a failure to
      // write them is the one reported.
      outcome.failure = std::string(failure.text);
      try {
        run.file.WriteHeldBeforeReport();
      } catch (const Failure& earlier) {
        outcome.failure = std::string(earlier.text);
      }
      outcome.byte_writes = run.file.ByteWrites();
      run.file.Release();
    }
  }
  outcome.bytes = file.bytes;
  outcome.calls = file.calls;
  return outcome;
}

TEST(EntryAccess, AnEntryInTheCopyIsHeldAsTheSameEntryByteByByte) {
  // The batch's writes refused (device errors), then the entries written one
  // by one until the one refused: each count of entries before it.
  const std::vector<std::set<int>> failures = {{}, {1}, {1, 2}, {1, 3}, {1, 4}, {1, 6}, {1, 8}, {1, 9}, {1, 10}};
  for (const std::set<int>& failing : failures) {
    SCOPED_TRACE(failing.size() < 2 ? "batch write" : "refused at write " + std::to_string(*failing.rbegin()));
    const Outcome bytewise = RunEntries(Way::kBytewise, failing, Entries());
    for (Way way : {Way::kInCopy, Way::kBatch}) {
      const Outcome in_copy = RunEntries(way, failing, Entries());
      EXPECT_EQ(in_copy.bytes, bytewise.bytes);
      EXPECT_EQ(in_copy.calls, bytewise.calls);
      EXPECT_EQ(in_copy.failure, bytewise.failure);
      EXPECT_EQ(in_copy.byte_writes, bytewise.byte_writes);
    }
  }
}

// A value no byte holds fails the write where the byte-by-byte write fails,
// and the bytes of the entry written before it reach the file with the report.
TEST(EntryAccess, AValueNoByteHoldsFailsAfterTheBytesBeforeIt) {
  const std::vector<Entry> entries = {{{10, 0x11}}, {{20, 0x22}, {21, 0x23}, {24, 256}, {25, 0x24}}};
  const Outcome bytewise = RunEntries(Way::kBytewise, {}, entries);
  const Outcome in_copy = RunEntries(Way::kInCopy, {}, entries);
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
    const Outcome bytewise = RunEntries(Way::kBytewise, failing, entries);
    for (Way way : {Way::kInCopy, Way::kBatch}) {
      const Outcome in_copy = RunEntries(way, failing, entries);
      EXPECT_EQ(in_copy.failure, bytewise.failure);
      EXPECT_EQ(in_copy.bytes, bytewise.bytes);
      EXPECT_EQ(in_copy.calls, bytewise.calls);
    }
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
    const Outcome bytewise = RunEntries(Way::kBytewise, failing, entries, 600);
    for (Way way : {Way::kInCopy, Way::kBatch}) {
      const Outcome in_copy = RunEntries(way, failing, entries, 600);
      EXPECT_EQ(in_copy.bytes, bytewise.bytes);
      EXPECT_EQ(in_copy.calls, bytewise.calls);
      EXPECT_EQ(in_copy.failure, bytewise.failure);
      EXPECT_EQ(in_copy.byte_writes, bytewise.byte_writes);
    }
  }
}

}  // namespace
}  // namespace orv
