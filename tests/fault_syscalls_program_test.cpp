// What a run costs the system: the data file is read once, and each entry
// that changes reaches it in one write when the entry is done, so that the
// writes grow with the entries changed and not with the bytes read.
#include <gtest/gtest.h>

#include <set>

#include "fuzz/model_file.h"
#include "testing/fault_support.h"
#include "testing/workload_files.h"

namespace orv::testkit {
namespace {

using dat::DatVariant;

struct Case {
  std::string what;
  std::string name;
  Bytes bytes;
  std::string input;
  std::function<fuzz::ModelOutcome(const Bytes&)> model;
  std::function<std::vector<Entry>(const Bytes&)> entries;
};

std::vector<Case> Cases() {
  auto dat49 = [](const Bytes& b) { return DatEntries(b, true); };
  auto dat35 = [](const Bytes& b) { return DatEntries(b, false); };
  return {
      {"TK-431", "RADIO.900", testkit::Tk431Worst(), "", fuzz::ModelTk431, Kpg16dEntries},
      {"TK-941", "RADIO.910", testkit::Kpg25dTypical(0x9A41), "", fuzz::ModelTk941, Kpg25dEntries},
      {"TK-940 largest layout", "RADIO.810", testkit::Kpg25dWorst(testkit::Tk940TwoStepCode), "",
       fuzz::ModelTk940, Kpg25dEntries},
      {"KPG49D", "RADIO.DAT", testkit::DatTypical(DatVariant::kKpg49d), "\n", fuzz::ModelDatBatch, dat49},
      {"KPG35D largest layout", "RADIO.DAT", testkit::DatWorst(DatVariant::kKpg35d), "\n",
       fuzz::ModelDatBatch, dat35},
      {"TK-930HD", "RADIO.F80", testkit::Kpg5dGridFile(true, false), "",
       [](const Bytes& b) { return fuzz::ModelTk930(b, true); },
       [](const Bytes&) { return Kpg5dEntries(true); }},
  };
}

// The entry that holds every byte of a write, in walk order from `from`.
int EntryOfWrite(const std::vector<Entry>& entries, const DataFileCalls::Write& write, int from) {
  for (int i = from; i < static_cast<int>(entries.size()); ++i) {
    const Entry& e = entries[static_cast<std::size_t>(i)];
    const std::int64_t first = *std::min_element(e.begin(), e.end());
    const std::int64_t last = *std::max_element(e.begin(), e.end());
    if (write.offset + 1 >= first &&
        write.offset + static_cast<std::int64_t>(write.length) <= last) {
      return i;
    }
  }
  return -1;
}

TEST(FaultSyscalls, OneReadOfTheFileAndOneWriteForEachEntryThatChanges) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.Write(c.name, c.bytes);
    DataFileCalls calls(c.name);
    auto run = RunTraced(dir, {c.name}, c.input, [&](const TraceStep& step) {
      calls.Note(step);
      return 0;
    });
    if (!run) GTEST_SKIP() << "this machine does not let a test trace a process";
    EXPECT_EQ(run->exit_code, 0) << run->out;
    const Bytes converted = c.model(c.bytes).bytes;
    ASSERT_EQ(dir.Read(c.name), converted);

    EXPECT_EQ(calls.reads, 1);
    EXPECT_EQ(calls.read_bytes, c.bytes.size()) << "the file is read once, whole";
    EXPECT_EQ(calls.other_calls, 0);

    const std::vector<Entry> entries = c.entries(c.bytes);
    int changed = 0;
    std::set<std::int64_t> seen;  // shared lists visit a record twice
    for (const Entry& e : entries) {
      if (!seen.insert(e.front()).second) continue;
      for (std::int64_t p : e) {
        if (ByteAt(c.bytes, p) != ByteAt(converted, p)) {
          ++changed;
          break;
        }
      }
    }
    EXPECT_EQ(static_cast<int>(calls.writes.size()), changed);
    // Each write lies within one entry, the entries in walk order.
    int at = 0;
    for (const DataFileCalls::Write& write : calls.writes) {
      const int entry = EntryOfWrite(entries, write, at);
      ASSERT_GE(entry, 0) << "a write at offset " << write.offset << " spans more than one entry";
      at = entry + 1;
    }
  }
}

}  // namespace
}  // namespace orv::testkit
