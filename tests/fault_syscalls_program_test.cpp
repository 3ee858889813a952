// What a run costs the system: the data file is read once at the open (and
// again after a reply), and the bytes a batch changes reach it together in
// one write, from the first changed byte to the last, however many entries
// change and however far apart they lie.
#include <gtest/gtest.h>

#include "fuzz/model_file.h"
#include "testing/fault_support.h"
#include "testing/workload_files.h"
#include "testing/kpg25d_file.h"

namespace orv::testkit {
namespace {

using dat::DatVariant;

struct Case {
  std::string what;
  std::string name;
  Bytes bytes;
  std::string input;
  std::function<fuzz::ModelOutcome(const Bytes&)> model;
  int reads;  // at the open, and again after the mode question
};

// Two lists 20 KB apart: still one write.
Bytes Tk941FarApart() {
  Bytes bytes = testkit::Kpg25dFile(22000, Varying(11, 5));
  SetKpg25dList(bytes, 0, 0x6850, 3);          // records from 616
  SetKpg25dList(bytes, 1, 616 + 26088 + 20000, 2);  // records from 20616
  for (int k = 0; k < 3; ++k) SetKpg25dRecord(bytes, 616 + 19 * k, 0x9A41 + k, 0x11);
  for (int k = 0; k < 2; ++k) SetKpg25dRecord(bytes, 20616 + 19 * k, 0x9B00 + k, 0x01);
  return bytes;
}

std::vector<Case> Cases() {
  return {
      {"TK-431", "RADIO.900", testkit::Tk431Worst(), "", fuzz::ModelTk431, 1},
      {"TK-941", "RADIO.910", testkit::Kpg25dTypical(0x9A41), "", fuzz::ModelTk941, 1},
      {"TK-941, two lists far apart", "RADIO.910", Tk941FarApart(), "", fuzz::ModelTk941, 1},
      {"TK-940 largest layout", "RADIO.810", testkit::Kpg25dWorst(testkit::Tk940TwoStepCode), "",
       fuzz::ModelTk940, 1},
      {"KPG49D", "RADIO.DAT", testkit::DatTypical(DatVariant::kKpg49d), "\n", fuzz::ModelDatBatch, 2},
      {"KPG35D largest layout", "RADIO.DAT", testkit::DatWorst(DatVariant::kKpg35d), "\n",
       fuzz::ModelDatBatch, 2},
      {"TK-930HD", "RADIO.F80", testkit::Kpg5dGridFile(true, false), "",
       [](const Bytes& b) { return fuzz::ModelTk930(b, true); }, 1},
  };
}

// From the first byte where two files differ to the last (past the shorter
// one's end they all do).
DataFileCalls::Write ChangedSpan(const Bytes& before, const Bytes& after) {
  const std::int64_t end = static_cast<std::int64_t>(std::max(before.size(), after.size()));
  std::int64_t first = 0, last = 0;
  for (std::int64_t p = 1; p <= end; ++p) {
    const bool differs = p > static_cast<std::int64_t>(before.size()) || ByteAt(before, p) != ByteAt(after, p);
    if (!differs) continue;
    if (first == 0) first = p;
    last = p;
  }
  return {first - 1, static_cast<std::uint64_t>(last - first + 1)};
}

TEST(FaultSyscalls, FileReadOnceAndWrittenInOneCall) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.Write(c.name, c.bytes);
    DataFileCalls calls(c.name);
    auto run = RunTraced(dir, {c.name}, c.input, [&](const TraceStep& step) {
      calls.Note(step);
      return 0;
    });
    if (!run) GTEST_SKIP() << NoTraceReason();
    EXPECT_EQ(run->exit_code, 0) << run->out;
    const Bytes converted = c.model(c.bytes).bytes;
    ASSERT_EQ(dir.Read(c.name), converted);

    EXPECT_EQ(calls.reads, c.reads);
    EXPECT_EQ(calls.read_bytes, c.reads * c.bytes.size()) << "the file is read whole";
    EXPECT_EQ(calls.other_calls, 0);

    const DataFileCalls::Write span = ChangedSpan(c.bytes, converted);
    ASSERT_GT(span.length, 0u);
    ASSERT_EQ(calls.writes.size(), 1u);
    EXPECT_EQ(calls.writes[0].offset, span.offset);
    EXPECT_EQ(calls.writes[0].length, span.length);
  }
}

}  // namespace
}  // namespace orv::testkit
