// A batch run through RadioDataFile::RunBatch keeps no record of its entries:
// after a refused write its walk goes again. The file, every call the medium
// is asked for, the failure reported and the bytes asked for must be those of
// the same entries written byte by byte: on a file larger than the first read,
// with entries across its end and past it, with a failure in the walk, with
// a full medium and writes taken in part, and with a read that fails once.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/capture_console.h"
#include "runtime/entry_access.h"
#include "runtime/failure.h"
#include "runtime/run.h"
#include "testing/faulty_file.h"
#include "testing/written_entries.h"

namespace orv {
namespace {

using testkit::WriteOutcome;
using Way = testkit::WriteWay;

std::vector<std::uint8_t> Filler(std::size_t size) { return testkit::FilledBytes(size); }

// A faulty file whose reads of the given numbers (1 the first) fail.
class FailingReads : public testkit::FaultyStore {
 public:
  FailingReads(testkit::FaultyFile& file, std::set<int> failing) : FaultyStore(file), failing_(std::move(failing)) {}
  StoreResult<std::size_t> ReadAt(std::int64_t offset, std::uint8_t* bytes, std::size_t count) override {
    if (failing_.count(++reads_) != 0) return {0, StoreError::kDeviceIo};
    return FaultyStore::ReadAt(offset, bytes, count);
  }

 private:
  std::set<int> failing_;
  int reads_ = 0;
};

// One step of the walk: a read far on, then an "Overflow", then an entry
// (each optional).
struct Step {
  testkit::EntryWrites entry;
  std::int64_t read = 0;
  bool overflow = false;
};

WriteOutcome Walk(Way way, testkit::FaultyFile file, const std::vector<Step>& steps, std::set<int> failing_reads = {}) {
  auto opener = [&](const std::string&) { return std::make_unique<FailingReads>(file, failing_reads); };
  return testkit::RunWalk(file, opener, way, [&](RadioDataFile& data_file) {
    for (const Step& step : steps) {
      if (step.read != 0) static_cast<void>(data_file.ReadByte(step.read));
      if (step.overflow) Fail(kOverflow, place::kKpg25dListStart);
      if (!step.entry.empty()) testkit::WriteEntry(data_file, way, step.entry);
    }
  });
}

void ExpectAsBytewise(const testkit::FaultyFile& file, const std::vector<Step>& steps,
                      std::set<int> failing_reads = {}) {
  testkit::ExpectAsBytewise(Walk(Way::kBatch, file, steps, failing_reads),
                            Walk(Way::kBytewise, file, steps, failing_reads));
}

constexpr std::size_t kBig = 100000;

// Entries over a file larger than the first read: one across the first 64
// KiB, a read far on, one across the end, one past it (the gap 0), one longer
// than a kept part, and an "Overflow" before the last one when asked.
std::vector<Step> BigSteps(bool overflow) {
  std::vector<Step> steps = {
      {{{10, 0xA1}, {11, 0xA2}}},
      {{{65530, 0xB1}, {65540, 0xB2}}},
      {{}, 80000},
      {{{70000, 0xC1}, {70003, 0xC2}}},
      {{{99990, 0xD1}, {100010, 0xD2}}},
      {{{100100, 0xE1}}},
      {{{20, 0xF1}, {20 + 70000, 0xF2}}},
      {{{30, 0x31}}},
  };
  if (overflow) steps.push_back({{}, 0, true});
  steps.push_back({{{40, 0x41}}});
  return steps;
}

TEST(BatchWalk, ARefusedBatchGoesAgainAsItsEntriesByteByByte) {
  for (bool overflow : {false, true}) {
    for (int refused = 0; refused <= 12; ++refused) {
      SCOPED_TRACE((overflow ? "overflow, " : "") + std::string("write refused: ") + std::to_string(refused));
      testkit::FaultyFile file{Filler(kBig)};
      if (refused > 0) file.failing_writes = {1, refused};
      ExpectAsBytewise(file, BigSteps(overflow));
    }
  }
}

TEST(BatchWalk, AFullMediumAndWritesTakenInPartGoAsByteByByte) {
  for (std::int64_t limit : {100005, 100050, 100101}) {
    SCOPED_TRACE("size limit " + std::to_string(limit));
    testkit::FaultyFile file{Filler(kBig)};
    file.size_limit = limit;
    ExpectAsBytewise(file, BigSteps(false));
  }
  for (int full_at = 1; full_at <= 10; ++full_at) {
    for (std::size_t taken : {std::size_t{1}, std::size_t{40000}}) {
      SCOPED_TRACE("full at write " + std::to_string(full_at) + ", first write took " + std::to_string(taken));
      testkit::FaultyFile file{Filler(kBig)};
      file.write_faults[1] = {taken, StoreError::kDeviceIo};
      if (full_at > 1) file.write_faults[full_at] = {1, StoreError::kMediumFull};
      ExpectAsBytewise(file, BigSteps(true));
    }
  }
}

// A read far on fails once: the walk stops there, and after the refused
// batch the walk goes again only as far (the read would now succeed).
TEST(BatchWalk, AReadThatFailsOnceStopsTheWalkAgainWhereItStopped) {
  const std::vector<Step> steps = {{{{10, 0xA1}}}, {{}, 80000}, {{{20, 0xB1}}}};
  testkit::FaultyFile file{Filler(kBig)};
  file.failing_writes = {1};
  ExpectAsBytewise(file, steps, {2});
  const WriteOutcome batch = Walk(Way::kBatch, file, steps, {2});
  EXPECT_EQ(batch.failure, std::string(kDeviceIoError));
  EXPECT_EQ(batch.bytes[9], 0xA1);
  EXPECT_EQ(batch.bytes[19], Filler(kBig)[19]);
}

// A read past the first 64 KiB that fails takes nothing of what it did not
// read for the file's bytes: only the entry before it is written.
TEST(BatchWalk, AFailedReadFarOnLeavesTheFileButTheEntriesBeforeIt) {
  constexpr std::size_t kSize = 300000;
  const std::vector<Step> steps = {{{{10, 0xA1}}}, {{}, 250000}};
  for (Way way : {Way::kBytewise, Way::kBatch}) {
    const WriteOutcome outcome = Walk(way, testkit::FaultyFile{Filler(kSize)}, steps, {2});
    EXPECT_EQ(outcome.failure, std::string(kDeviceIoError));
    std::vector<std::uint8_t> expected = Filler(kSize);
    expected[9] = 0xA1;
    EXPECT_TRUE(outcome.bytes == expected);
  }
}

// Bytes held from before a batch reach the file, even when the batch's own
// write is refused.
TEST(BatchWalk, BytesHeldBeforeTheBatchAreWrittenFirst) {
  testkit::FaultyFile file{Filler(300)};
  file.failing_writes = {1};
  CaptureConsole io;
  {
    orv::Run run(io, testkit::FaultyOpener(file));
    run.file.Open("RADIO.DAT");
    run.file.WriteByte(5, 0x55);
    run.file.EntryDone();
    run.file.RunBatch([&] {
      ConvertEntry(run.file, 50, 51, [&](auto& entry) {
        entry.Write(50, 0x66);
        entry.Write(51, 0x67);
      });
    });
    run.file.Close();
  }
  EXPECT_EQ(file.bytes[4], 0x55);
  EXPECT_EQ(file.bytes[49], 0x66);
  EXPECT_EQ(file.bytes[50], 0x67);
}

}  // namespace
}  // namespace orv
