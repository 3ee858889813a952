// The held writes of every converter on a file in memory whose store notes
// each call (no tracing needed, so these run where a process cannot be
// traced): the completion line comes only after the sync and the name check,
// either failing ends the run at its own place, and every converter marks the
// end of each entry, so that a refused batch is written again entry by entry.
#include <gtest/gtest.h>

#include "testing/dat_file.h"
#include "driver/driver.h"
#include "fuzz/model_file.h"
#include "runtime/memory_run.h"
#include "testing/fault_support.h"
#include "testing/faulty_file.h"
#include "testing/workload_files.h"

namespace orv::testkit {
namespace {

using dat::DatVariant;

struct Kind {
  std::string what;
  std::string name;
  Bytes bytes;
  std::vector<std::string> replies;
  std::string completion;
};

Bytes TuneditFile() {
  DatFileBuilder b(DatVariant::kKpg49d);
  b.System(3, 200, 2).GroupNumber(3, 0, 10).GroupNumber(3, 1, 20);
  return b.Bytes();
}

std::vector<Kind> Kinds() {
  return {
      {"TK-431", "RADIO.900", testkit::Tk431Typical(), {}, "Process Complete"},
      {"TK-941", "RADIO.910", testkit::Kpg25dTypical(0x9A41), {}, "Process Complete"},
      {"TK-940", "RADIO.810", testkit::Kpg25dTypical(0x8000), {}, "Process Complete"},
      {"TK-930", "RADIO.B80", testkit::Kpg5dGridFile(false, false), {}, "Process Complete"},
      {"TK-930HD", "RADIO.F80", testkit::Kpg5dGridFile(true, false), {}, "Process Complete"},
      {"KPG49D batch", "RADIO.DAT", testkit::DatTypical(DatVariant::kKpg49d), {""}, "Proccessing Complete"},
      {"KPG35D batch", "RADIO.DAT", testkit::DatTypical(DatVariant::kKpg35d), {""}, "Proccessing Complete"},
      {"Tunedit", "RADIO.DAT", TuneditFile(), {"e", "3", "20", "R", "927.5", "q", "0"}, "Proccessing Complete"},
  };
}

MemoryRunResult RunKind(const Kind& kind, FaultyFile file) {
  return RunOnFaultyFile(file, kind.replies, [&](orv::Run& run) {
    RunModelRoutine(run, ModelCodeForName(kind.name), kind.name);
  });
}

// What the store was asked, as it noted it, for a run of this kind.
std::vector<std::string> Calls(const Kind& kind, FaultyFile file) {
  RunOnFaultyFile(file, kind.replies, [&](orv::Run& run) {
    RunModelRoutine(run, ModelCodeForName(kind.name), kind.name);
  });
  return file.calls;
}

TEST(FaultHeldWrites, TheBytesAreWrittenThenSyncedAndTheNameCheckedBeforeTheCompletionLine) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.what);
    MemoryRunResult whole = RunKind(kind, FaultyFile{kind.bytes});
    ASSERT_FALSE(whole.failure) << whole.failure->text;
    ASSERT_NE(whole.screen.find(kind.completion), std::string::npos) << whole.screen;
    ASSERT_NE(whole.bytes, kind.bytes);

    const std::vector<std::string> calls = Calls(kind, FaultyFile{kind.bytes});
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0].rfind("write ", 0), 0u) << "the batch's bytes, together";
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
              (std::vector<std::string>{"sync", "name", "close"}));

    struct Fault {
      std::string what;
      bool failing_sync;
      bool name_lost;
      std::string text;
      FailurePlace where;
    } faults[] = {
        {"the sync fails", true, false, "Device I/O error", place::kDataFileClose},
        {"the name no longer designates the file", false, true, "Path/File access error",
         place::kDataFileName},
    };
    for (const Fault& fault : faults) {
      SCOPED_TRACE(fault.what);
      FaultyFile file{kind.bytes};
      file.failing_sync = fault.failing_sync;
      file.name_lost = fault.name_lost;
      MemoryRunResult run = RunKind(kind, std::move(file));
      ASSERT_TRUE(run.failure);
      EXPECT_EQ(run.failure->text, fault.text);
      EXPECT_EQ(run.failure->where.module, fault.where.module);
      EXPECT_EQ(run.failure->where.site, fault.where.site);
      EXPECT_EQ(run.screen.find("Complete"), std::string::npos) << run.screen;
      EXPECT_EQ(run.bytes, whole.bytes) << "the bytes were written before";
    }
  }
}

// The file as writing the entries one by one in walk order leaves it after
// the first count of them (each position is written by one entry only).
Bytes AfterEntries(const Bytes& input, const Bytes& converted, const std::vector<Entry>& entries,
                   std::size_t count) {
  Bytes expected = input;
  for (std::size_t i = 0; i < count && i < entries.size(); ++i) {
    for (std::int64_t p : entries[i]) {
      if (static_cast<std::int64_t>(expected.size()) < p) expected.resize(static_cast<std::size_t>(p), 0);
      expected[static_cast<std::size_t>(p - 1)] = static_cast<std::uint8_t>(ByteAt(converted, p));
    }
  }
  return expected;
}

// The batch's write fails, then the entry after `count` entries written one
// by one: a converter that did not mark the end of each entry would be
// written again in larger pieces, and more (or less) than `count` entries
// would be in the file.
TEST(FaultHeldWrites, EveryConverterMarksEachEntrySoThatARefusedBatchGoesEntryByEntry) {
  struct Batch {
    std::string what;
    std::string name;
    Bytes bytes;
    std::vector<std::string> replies;
    std::function<fuzz::ModelOutcome(const Bytes&)> model;
    std::vector<Entry> entries;
  };
  const Bytes k16 = testkit::Tk431Worst();
  const Bytes k41 = testkit::Kpg25dWorst(testkit::Tk941WindowCode);
  const Bytes k40 = testkit::Kpg25dWorst(testkit::Tk940TwoStepCode);
  const Bytes k49 = testkit::DatTypical(DatVariant::kKpg49d);
  const Bytes k35 = testkit::DatTypical(DatVariant::kKpg35d);
  const Batch batches[] = {
      {"TK-431", "RADIO.900", k16, {}, fuzz::ModelTk431, Kpg16dEntries(k16)},
      {"TK-941", "RADIO.910", k41, {}, fuzz::ModelTk941, Kpg25dEntries(k41)},
      {"TK-940", "RADIO.810", k40, {}, fuzz::ModelTk940, Kpg25dEntries(k40)},
      {"TK-930HD", "RADIO.F80", testkit::Kpg5dGridFile(true, true), {},
       [](const Bytes& b) { return fuzz::ModelTk930(b, true); }, Kpg5dEntries(true)},
      {"KPG49D", "RADIO.DAT", k49, {""}, fuzz::ModelDatBatch, DatEntries(k49, true)},
      {"KPG35D", "RADIO.DAT", k35, {""}, fuzz::ModelDatBatch, DatEntries(k35, false)},
  };
  for (const Batch& batch : batches) {
    const Bytes converted = batch.model(batch.bytes).bytes;
    for (int count : {0, 1, 2, 37}) {
      SCOPED_TRACE(batch.what + ", refused after " + std::to_string(count) + " entries");
      FaultyFile file{batch.bytes};
      file.failing_writes = {1, count + 2};
      MemoryRunResult run = RunOnFaultyFile(file, batch.replies, [&](orv::Run& r) {
        RunModelRoutine(r, ModelCodeForName(batch.name), batch.name);
      });
      ASSERT_TRUE(run.failure);
      EXPECT_EQ(run.failure->text, "Device I/O error");
      EXPECT_EQ(run.failure->where.site, place::kDataFileWrite.site);
      EXPECT_EQ(run.screen.find("Complete"), std::string::npos);
      EXPECT_EQ(run.bytes, AfterEntries(batch.bytes, converted, batch.entries, static_cast<std::size_t>(count)));
    }
  }
}

}  // namespace
}  // namespace orv::testkit
