// Stop signals in the middle of a long batch: SIGTERM and SIGHUP end the run
// as such signals do, SIGINT as a break. A stop before the batch's write
// discards the batch (the file as it was, nothing reported complete); one
// after it has begun waits for the completion line.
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
};

fuzz::ModelOutcome Tk930Hd(const Bytes& b) { return fuzz::ModelTk930(b, true); }

std::vector<Batch> Batches() {
  const Bytes k25 = testkit::Kpg25dWorst(testkit::Tk941WindowCode);
  const Bytes k49 = testkit::DatWorst(DatVariant::kKpg49d);
  const Bytes k16 = testkit::Tk431Worst();
  return {
      {"TK-941", "RADIO.910", k25, "", fuzz::ModelTk941},
      {"KPG49D", "RADIO.DAT", k49, "\n", fuzz::ModelDatBatch},
      {"TK-431", "RADIO.900", k16, "", fuzz::ModelTk431},
      {"TK-930HD", "RADIO.F80", testkit::Kpg5dGridFile(true, true), "", Tk930Hd},
  };
}

const std::string kBreakTail = "*Break*\nHit any key to return to system\n";

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A stop while the batch walks (sent as the batch reads the file, before its
// first entry) discards the batch: the file stays byte for byte as it was.
TEST(FaultSignal, StopDuringABatchLeavesTheFileAsItWas) {
  for (const Batch& batch : Batches()) {
    // A DAT batch reads the file anew after the mode question.
    const int batch_read = batch.input.empty() ? 1 : 2;
    for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
      SCOPED_TRACE(batch.what + " signal " + std::to_string(signal_number));
      ScratchDir dir;
      dir.Write(batch.name, batch.bytes);
      DataFileCalls calls(batch.name);
      bool sent = false;
      auto run = RunTraced(dir, {batch.name}, batch.input, [&](const TraceStep& step) {
        calls.Note(step);
        if (!sent && calls.reads == batch_read) {
          kill(step.pid, signal_number);
          sent = true;
        }
        return 0;
      });
      if (!run) GTEST_SKIP() << NoTraceReason();
      ASSERT_TRUE(sent);
      ASSERT_FALSE(run->timed_out);
      EXPECT_EQ(run->out.find("Complete"), std::string::npos) << run->out;
      if (signal_number == SIGINT) {
        EXPECT_EQ(run->exit_code, 0);
        EXPECT_TRUE(EndsWith(run->out, kBreakTail)) << run->out;
      } else {
        EXPECT_EQ(run->term_signal, signal_number) << run->out;
      }
      EXPECT_TRUE(calls.writes.empty()) << "nothing of the batch is written";
      EXPECT_EQ(dir.Read(batch.name), batch.bytes);
    }
  }
}

// Once the batch's write has begun, a stop waits until the completion line is
// out: the file is whole, the line is shown, and then the stop takes effect.
TEST(FaultSignal, StopOnceTheFinalWriteHasBegunWaitsForTheCompletionLine) {
  for (const Batch& batch : Batches()) {
    const Bytes converted = batch.model(batch.bytes).bytes;
    for (int signal_number : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(batch.what + " signal " + std::to_string(signal_number));
      ScratchDir dir;
      dir.Write(batch.name, batch.bytes);
      DataFileCalls calls(batch.name);
      auto run = RunTraced(dir, {batch.name}, batch.input, [&](const TraceStep& step) {
        if (calls.Note(step) && calls.writes.size() == 1) kill(step.pid, signal_number);
        return 0;
      });
      if (!run) GTEST_SKIP() << NoTraceReason();
      ASSERT_FALSE(run->timed_out);
      EXPECT_EQ(dir.Read(batch.name), converted);
      const std::size_t complete = run->out.find("Complete");
      ASSERT_NE(complete, std::string::npos) << run->out;
      if (signal_number == SIGINT) {
        EXPECT_EQ(run->exit_code, 0);
        EXPECT_TRUE(EndsWith(run->out, kBreakTail)) << run->out;
        EXPECT_LT(complete, run->out.size() - kBreakTail.size());
      } else {
        EXPECT_EQ(run->term_signal, signal_number) << run->out;
      }
    }
  }
}

}  // namespace
}  // namespace orv::testkit
