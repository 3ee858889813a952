// A kill at any moment of a run: before the batch's write the file is as it
// was (the room reserved for a lengthening file leaves its length alone),
// from that one write on it is wholly converted; never padded, never half.
// And a hang-up while a failure report waits for its key loses nothing.
#include <signal.h>
#include <sys/syscall.h>

#include <gtest/gtest.h>

#include "testing/fault_support.h"
#include "testing/kpg25d_file.h"
#include "testing/workload_files.h"

namespace orv::testkit {
namespace {

using dat::DatVariant;

struct Kind {
  std::string what;
  std::string name;
  Bytes bytes;
  std::string input;
  bool lengthens;
};

std::vector<Kind> Kinds() {
  Bytes short_grid = Kpg5dGridFile(false, true);
  short_grid.resize(200);  // the grid reaches past the end
  Bytes short_tk431 = Tk431Typical();
  short_tk431.resize(700);
  return {
      {"TK-930, 200 bytes", "RADIO.B80", short_grid, "", true},
      {"TK-431, 700 bytes", "RADIO.900", short_tk431, "", false},
      // Changes kilobytes apart: still one write.
      {"TK-941", "RADIO.910", Kpg25dWorst(Tk941WindowCode), "", false},
      {"KPG49D batch", "RADIO.DAT", DatTypical(DatVariant::kKpg49d), "\n", false},
  };
}

TEST(FaultKill, AKillAtAnySystemCallLeavesTheFileAsItWasOrWhollyConverted) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.what);
    ScratchDir clean;
    clean.Write(kind.name, kind.bytes);
    RunOptions options;
    options.input = kind.input;
    ProgramRun whole = RunProgram(clean, {kind.name}, options);
    ASSERT_EQ(whole.exit_code, 0) << whole.out;
    const Bytes converted = clean.Read(kind.name);
    ASSERT_NE(converted, kind.bytes);
    EXPECT_EQ(converted.size() > kind.bytes.size(), kind.lengthens);

    bool killed_at_the_write = false;
    for (int at = 1;; ++at) {
      SCOPED_TRACE("killed at the " + std::to_string(at) + "th system call after the open");
      ScratchDir dir;
      dir.Write(kind.name, kind.bytes);
      DataFileCalls calls(kind.name);
      int seen = 0;
      bool killed = false;
      auto run = RunTraced(dir, {kind.name}, kind.input, [&](const TraceStep& step) {
        const bool write = calls.Note(step);
        if (killed || !step.entry || !calls.Opened() || ++seen != at) return 0;
        kill(step.pid, SIGKILL);
        killed = true;
        if (write) killed_at_the_write = true;
        return 0;
      });
      if (!run) GTEST_SKIP() << "this machine does not let a test trace a process";
      ASSERT_FALSE(run->timed_out);
      const Bytes after = dir.Read(kind.name);
      EXPECT_TRUE(after == kind.bytes || after == converted)
          << after.size() << " bytes, neither as it was (" << kind.bytes.size() << ") nor converted ("
          << converted.size() << ")";
      if (!killed) break;  // the run ended before that call
      EXPECT_EQ(run->term_signal, SIGKILL);
      ASSERT_LT(at, 400) << "the run never ends";
    }
    EXPECT_TRUE(killed_at_the_write);
  }
}

// The moment a lengthening file was left padded with zeros and unconverted:
// room reserved, then the kill at the batch's write.
TEST(FaultKill, KillAtTheBatchWriteOfALengtheningFileLeavesItUntouched) {
  Bytes input = Kpg5dGridFile(false, true);
  input.resize(200);
  ScratchDir dir;
  dir.Write("RADIO.B80", input);
  DataFileCalls calls("RADIO.B80");
  bool reserved = false;
  auto run = RunTraced(dir, {"RADIO.B80"}, "", [&](const TraceStep& step) {
    if (step.entry && step.number == SYS_fallocate && calls.OnFile(step)) reserved = true;
    if (calls.Note(step)) kill(step.pid, SIGKILL);
    return 0;
  });
  if (!run) GTEST_SKIP() << "this machine does not let a test trace a process";
  EXPECT_TRUE(reserved) << "room is reserved before the write";
  EXPECT_EQ(run->term_signal, SIGKILL);
  EXPECT_EQ(calls.writes.size(), 1u);
  EXPECT_EQ(dir.Read("RADIO.B80"), input);
}

// List 0 converted in the copy when the second list's pointer overflows: it
// is in the file while the report waits for its key, and a
// hang-up there (the terminal closed) ends the run with them kept.
TEST(FaultKill, HangUpAtTheFailureReportsKeyWaitKeepsTheEntriesBefore) {
  const Bytes before = OverflowingTk941();
  Bytes after = before;
  SetKpg25dRecord(after, 616, 0x97C1, 0x00);
  ScratchDir dir;
  dir.Write("RADIO.910", before);
  PtySession session(dir, {"RADIO.910"});
  ASSERT_TRUE(session.WaitFor("Hit any key to return to system")) << session.Output();
  EXPECT_NE(session.Output().find("Overflow in module ORVANTIK at address 0003:0010"), std::string::npos)
      << session.Output();
  EXPECT_EQ(dir.Read("RADIO.910"), after) << "written before the report";
  kill(session.pid(), SIGHUP);
  EXPECT_EQ(session.WaitExit(), -1) << "ended by the hang-up";
  EXPECT_EQ(dir.Read("RADIO.910"), after);
}

}  // namespace
}  // namespace orv::testkit
