// Stop signals in the middle of a long batch: SIGTERM and SIGHUP end the run
// as such signals do, SIGINT as a break, each only once the entry being
// written is whole. The result holds every entry up to that one converted and
// every later one as read; nothing is reported as complete.
#include <signal.h>

#include <gtest/gtest.h>

#include "fuzz/model_file.h"
#include "testing/fault_support.h"
#include "testing/workload_files.h"

namespace orv::testkit {
namespace {

using dat::DatVariant;

struct Batch {
  std::string what;
  std::string name;
  Bytes bytes;
  std::string input;
  fuzz::ModelOutcome (*model)(const Bytes&);
  std::vector<Entry> entries;
};

fuzz::ModelOutcome Tk930Hd(const Bytes& b) { return fuzz::ModelTk930(b, true); }

std::vector<Batch> Batches() {
  const Bytes k25 = testkit::Kpg25dWorst(testkit::Tk941WindowCode);
  const Bytes k49 = testkit::DatWorst(DatVariant::kKpg49d);
  const Bytes k16 = testkit::Tk431Worst();
  return {
      {"TK-941", "RADIO.910", k25, "", fuzz::ModelTk941, Kpg25dEntries(k25)},
      // Its code bytes lie on other systems' MHz bytes: the fields are told by those.
      {"KPG49D", "RADIO.DAT", k49, "\n", fuzz::ModelDatBatch, DatEntries(k49, true, false)},
      {"TK-431", "RADIO.900", k16, "", fuzz::ModelTk431, Kpg16dEntries(k16)},
      {"TK-930HD", "RADIO.F80", testkit::Kpg5dGridFile(true, true), "", Tk930Hd, Kpg5dEntries(true)},
  };
}

TEST(FaultSignal, StopSignalDuringABatchTakesEffectAfterTheEntryBeingWritten) {
  for (const Batch& batch : Batches()) {
    const Bytes converted = batch.model(batch.bytes).bytes;
    for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
      for (std::size_t at : {std::size_t{1}, std::size_t{37}, std::size_t{99}}) {
        SCOPED_TRACE(batch.what + " signal " + std::to_string(signal_number) + " at write " +
                     std::to_string(at));
        ScratchDir dir;
        dir.Write(batch.name, batch.bytes);
        DataFileCalls calls(batch.name);
        auto run = RunTraced(dir, {batch.name}, batch.input, [&](const TraceStep& step) {
          if (calls.Note(step) && calls.writes.size() == at) kill(step.pid, signal_number);
          return 0;
        });
        if (!run) GTEST_SKIP() << "this machine does not let a test trace a process";
        ASSERT_FALSE(run->timed_out);
        EXPECT_EQ(run->out.find("Complete"), std::string::npos) << run->out;
        if (signal_number == SIGINT) {
          EXPECT_EQ(run->exit_code, 0);
          const std::string tail = "*Break*\nHit any key to return to system\n";
          EXPECT_EQ(run->out.substr(run->out.size() - std::min(run->out.size(), tail.size())), tail);
        } else {
          EXPECT_EQ(run->term_signal, signal_number) << run->out;
        }
        EXPECT_EQ(calls.writes.size(), at) << "no entry is begun after the signal";
        EXPECT_EQ(ConvertedEntries(batch.bytes, dir.Read(batch.name), converted, batch.entries),
                  static_cast<int>(at));
      }
    }
  }
}

}  // namespace
}  // namespace orv::testkit
