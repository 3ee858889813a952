// The commit of every converter on a file in memory whose store notes each
// call (no tracing needed, so these run where a process cannot be traced):
// the completion line comes only after the sync and the name check, either
// failing ends the run at its own place, and a refused write of any
// converter leaves the file as it was.
#include <gtest/gtest.h>

#include "testing/dat_file.h"
#include "driver/driver.h"
#include "runtime/memory_run.h"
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

// A run of this kind on the file, which notes what its store was asked.
MemoryRunResult RunKind(const Kind& kind, FaultyFile& file) {
  return RunOnFaultyFile(file, kind.replies, [&](orv::Run& run) {
    RunModelRoutine(run, ModelCodeForName(kind.name), kind.name);
  });
}

TEST(FaultCommit, TheBytesAreWrittenThenSyncedAndTheNameCheckedBeforeTheCompletionLine) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.what);
    FaultyFile whole_file{kind.bytes};
    MemoryRunResult whole = RunKind(kind, whole_file);
    ASSERT_FALSE(whole.failure) << whole.failure->text;
    ASSERT_NE(whole.screen.find(kind.completion), std::string::npos) << whole.screen;
    ASSERT_NE(whole.bytes, kind.bytes);

    const std::vector<std::string>& calls = whole_file.calls;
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
      MemoryRunResult run = RunKind(kind, file);
      ASSERT_TRUE(run.failure);
      EXPECT_EQ(run.failure->text, fault.text);
      EXPECT_EQ(run.failure->where.module, fault.where.module);
      EXPECT_EQ(run.failure->where.site, fault.where.site);
      EXPECT_EQ(run.screen.find("Complete"), std::string::npos) << run.screen;
      // A failed sync puts the write back; a lost name comes after the sync.
      EXPECT_EQ(run.bytes, fault.failing_sync ? kind.bytes : whole.bytes);
    }
  }
}

// The batch's write refused after taking none, some or nearly all of its
// bytes: every converter's file is left as it was, the report and the error
// stream say so.
TEST(FaultCommit, ARefusedWriteOfEveryConverterLeavesTheFileAsItWas) {
  for (const Kind& kind : Kinds()) {
    for (std::size_t taken : {0u, 1u, 7u, 1000000u}) {
      SCOPED_TRACE(kind.what + ", the write takes " + std::to_string(taken) + " bytes");
      FaultyFile file{kind.bytes};
      file.write_faults = {{1, FaultyFile::WriteFault{taken}}};
      MemoryRunResult run = RunKind(kind, file);
      ASSERT_TRUE(run.failure);
      EXPECT_EQ(run.failure->text, "Device I/O error");
      EXPECT_EQ(run.failure->where.site, place::kDataFileWrite.site);
      EXPECT_EQ(run.failure->aside, kind.name + ": the file was left as it was before the conversion");
      EXPECT_EQ(run.screen.find("Complete"), std::string::npos);
      EXPECT_EQ(run.bytes, kind.bytes);
    }
  }
}

}  // namespace
}  // namespace orv::testkit
