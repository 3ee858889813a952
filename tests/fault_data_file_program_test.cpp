// The data file going wrong under a run of the built program: deleted or
// replaced between the presence test and the open, refused by the system for
// converters that write back what they did not change, a disk that fills up or
// breaks in the middle of a file, and a flush to the medium that fails. Every
// failure is reported as such, and a refused write leaves the file as it was.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fuzz/model_file.h"
#include "testing/fault_support.h"
#include "testing/workload_files.h"

namespace orv::testkit {
namespace {

using dat::DatVariant;

struct Kind {
  std::string what;
  std::string name;
  Bytes bytes;
  std::string input;    // standard input
  std::string heading;  // printed before the open ("" for DAT files)
};

std::vector<Kind> Kinds() {
  return {
      {"TK-930", "RADIO.B80", testkit::Kpg5dGridFile(false, false), "", "Processing data file for TK-930..\n"},
      {"TK-431", "RADIO.900", testkit::Tk431Typical(), "", "Processing data file for TK-431..\n"},
      {"KPG49D", "RADIO.DAT", testkit::DatTypical(DatVariant::kKpg49d), "\n", ""},
  };
}

// When the file goes away: after the presence test has found it (the stat of
// the presence test has returned), or at the very open.
enum class Moment { kAfterPresenceTest, kAtTheOpen };

// Acts once, at the moment, on the data file's name.
SyscallHook ActAt(Moment moment, const std::string& name, const std::function<void()>& act,
                  bool& acted) {
  auto followed_stat = std::make_shared<bool>(false);
  return [=, &acted](const TraceStep& step) {
    if (acted || !step.entry) return 0;
    const bool stat = step.number == kSysStatAt;
    const bool open = step.number == SYS_openat;
    if (!stat && !open) return 0;
    if (BaseName(TracedString(step.pid, step.args[1])) != name) return 0;
    if (moment == Moment::kAfterPresenceTest) {
      // The presence test ends with a stat that follows links; the next look
      // at the name is the open's own.
      if (stat && step.args[3] == 0) {
        *followed_stat = true;
      } else if (*followed_stat) {
        act();
        acted = true;
      }
    } else if (open && (step.args[2] & O_ACCMODE) == O_RDWR) {
      act();
      acted = true;
    }
    return 0;
  };
}

TEST(FaultDataFile, FileDeletedBeforeTheOpenIsAnAccessErrorAndNoFileIsMade) {
  for (const Kind& kind : Kinds()) {
    for (Moment moment : {Moment::kAfterPresenceTest, Moment::kAtTheOpen}) {
      SCOPED_TRACE(kind.what + (moment == Moment::kAtTheOpen ? " at the open" : " after the presence test"));
      ScratchDir dir;
      dir.Write(kind.name, kind.bytes);
      bool acted = false;
      auto run = RunTraced(dir, {kind.name}, kind.input,
                           ActAt(moment, kind.name, [&] { unlink(dir.PathOf(kind.name).c_str()); }, acted));
      if (!run) GTEST_SKIP() << NoTraceReason();
      ASSERT_TRUE(acted) << "the run never reached the open";
      EXPECT_EQ(AfterBanner(run->out),
                kind.heading + FailureReport("Path/File access error", "0002:0010"));
      EXPECT_EQ(run->exit_code, 255);
      EXPECT_TRUE(dir.Names().empty()) << "a file was made that the run was not asked to touch";
    }
  }
}

TEST(FaultDataFile, FileReplacedBeforeTheOpenIsTheOneConverted) {
  const Bytes old_file = testkit::Kpg5dGridFile(false, false);
  Bytes new_file = testkit::Kpg5dGridFile(false, true);
  ScratchDir dir;
  dir.Write("RADIO.B80", old_file);
  dir.Write("NEW.B80", new_file);
  ASSERT_EQ(link(dir.PathOf("RADIO.B80").c_str(), dir.PathOf("OLD.B80").c_str()), 0);
  bool acted = false;
  auto run = RunTraced(dir, {"RADIO.B80"}, "",
                       ActAt(Moment::kAfterPresenceTest, "RADIO.B80", [&] {
                         rename(dir.PathOf("NEW.B80").c_str(), dir.PathOf("RADIO.B80").c_str());
                       }, acted));
  if (!run) GTEST_SKIP() << NoTraceReason();
  ASSERT_TRUE(acted);
  EXPECT_EQ(AfterBanner(run->out), "Processing data file for TK-930..\nProcess Complete\n");
  EXPECT_EQ(dir.Read("RADIO.B80"), fuzz::ModelTk930(new_file, false).bytes);
  EXPECT_EQ(dir.Read("OLD.B80"), old_file) << "the file that was replaced is not touched";
}

TEST(FaultDataFile, NameTakenByADirectoryOrAPipeBeforeTheOpenIsRefused) {
  for (bool directory : {true, false}) {
    SCOPED_TRACE(directory ? "directory" : "named pipe");
    ScratchDir dir;
    dir.Write("RADIO.B80", testkit::Kpg5dGridFile(false, false));
    bool acted = false;
    auto run = RunTraced(dir, {"RADIO.B80"}, "",
                         ActAt(Moment::kAfterPresenceTest, "RADIO.B80", [&] {
                           const std::string path = dir.PathOf("RADIO.B80");
                           unlink(path.c_str());
                           directory ? mkdir(path.c_str(), 0755) : mkfifo(path.c_str(), 0644);
                         }, acted));
    if (!run) GTEST_SKIP() << NoTraceReason();
    ASSERT_TRUE(acted);
    EXPECT_EQ(AfterBanner(run->out),
              "Processing data file for TK-930..\n" + FailureReport("Path/File access error", "0002:0010"));
    EXPECT_EQ(run->exit_code, 255);
    EXPECT_FALSE(run->timed_out);
  }
}

// Converters that write back what they read unchanged are refused all the
// same at their first write, and one whose refusal comes late leaves the file whole.
TEST(FaultDataFile, RefusedFilesFailAtTheFirstWriteOfEveryConverter) {
  struct Case {
    std::string what;
    std::string name;
    Bytes bytes;
    std::string input;
    bool locked;  // held by another program, else read-only
    std::string before_failure;
    std::string failure;
  } cases[] = {
      {"TK-930, its first slot written back as read", "RADIO.B80", testkit::Kpg5dFile(600), "", false,
       "Processing data file for TK-930..\n", "Path/File access error"},
      {"TK-930HD held by another program", "RADIO.F80", testkit::Kpg5dGridFile(true, false), "", true,
       "Processing data file for TK-930HD..\n", "Permission denied"},
      {"KPG49D batch, read-only", "RADIO.DAT", testkit::DatTypical(DatVariant::kKpg49d), "\n", false,
       "Proccessing data file for TK-x81 built using KPG49D..\n"
       "To enter Tunedit mode enter E, For Normal batch Hit Enter.? \n",
       "Path/File access error"},
      {"KPG35D batch held by another program", "RADIO.DAT", testkit::DatTypical(DatVariant::kKpg35d),
       "\n", true,
       "Proccessing data file for TK-481 built using KPG35D..\n"
       "To enter Tunedit mode enter E, For Normal batch Hit Enter.? \n",
       "Permission denied"},
      {"TK-940, read-only", "RADIO.810", testkit::Kpg25dTypical(0x8000), "", false,
       "Processing data file for TK-940..\n", "Path/File access error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A lock of this system is not what holds a file for a Windows program:
    // the Windows unit tests hold it the Windows way.
    if (c.locked && DrivesOtherPrograms()) continue;
    ScratchDir dir;
    dir.Write(c.name, c.bytes);
    RunOptions options;
    options.input = c.input;
    int holder = -1;
    if (c.locked) {
      holder = open(dir.PathOf(c.name).c_str(), O_RDONLY);
      ASSERT_EQ(flock(holder, LOCK_EX), 0);
    } else {
      chmod(dir.PathOf(c.name).c_str(), 0444);
      OpenDirToAll(dir);
      options.unprivileged = true;
    }
    ProgramRun run = RunProgram(dir, {c.name}, options);
    if (holder >= 0) close(holder);
    EXPECT_EQ(AfterBanner(run.out), c.before_failure + FailureReport(c.failure, "0002:0030"));
    EXPECT_EQ(run.exit_code, 255);
    EXPECT_EQ(dir.Read(c.name), c.bytes);
  }
}

// What the error stream says after a refused write was put back.
std::string LeftAsItWas(const std::string& name, const std::string& report) {
  return "orvantik: " + report + "\norvantik: " + name + ": the file was left as it was before the conversion\n";
}

// The converters that lengthen a file (TK-930 to the end of its grid, TK-940
// by records past the end) stop with "Disk full" at the file-size limit, and
// the file is left as it was, its length included.
TEST(FaultDataFile, LengtheningPastTheSizeLimitIsDiskFullAndLeavesTheFileAsItWas) {
  struct Case {
    std::string what;
    std::string name;
    Bytes bytes;
    std::int64_t limit;
    std::string heading;
  };
  Bytes tk930 = testkit::Kpg5dGridFile(false, true);
  tk930.resize(300);  // ends in group 2; group 3 begins at 343
  Bytes tk940 = testkit::Kpg25dFile(700, Varying(11, 5));
  testkit::SetKpg25dList(tk940, 0, 0x6850, 6);  // records from 616; the last, at 711, past the end
  for (int k = 0; k < 2; ++k) testkit::SetKpg25dRecord(tk940, 616 + 19 * k, 0x8000 + k, 0x11);
  const Case cases[] = {
      {"TK-930", "RADIO.B80", tk930, 300, "Processing data file for TK-930..\n"},
      {"TK-940", "RADIO.810", tk940, 700, "Processing data file for TK-940..\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.Write(c.name, c.bytes);
    RunOptions options;
    options.file_size_limit = c.limit;
    ProgramRun run = RunProgram(dir, {c.name}, options);
    EXPECT_EQ(AfterBanner(run.out), c.heading + FailureReport("Disk full", "0002:0030"));
    EXPECT_EQ(run.err, LeftAsItWas(c.name, "Disk full in module ORVANTIK at address 0002:0030"));
    EXPECT_EQ(run.exit_code, 255);
    EXPECT_EQ(dir.Read(c.name), c.bytes);
  }
}

// A disk that fills up, or fails, under the batch's write: nothing of the
// conversion stays, and nothing more is written.
TEST(FaultDataFile, WriteRefusedUnderABatchLeavesTheFileAsItWas) {
  const Bytes input = testkit::Kpg25dWorst(testkit::Tk941WindowCode);
  struct Case {
    int error;
    std::string failure;
  } cases[] = {{ENOSPC, "Disk full"}, {EDQUOT, "Disk full"}, {EIO, "Device I/O error"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure + " " + std::to_string(c.error));
    ScratchDir dir;
    dir.Write("RADIO.910", input);
    DataFileCalls calls("RADIO.910");
    auto run = RunTraced(dir, {"RADIO.910"}, "", [&](const TraceStep& step) {
      if (calls.Note(step) && calls.writes.size() == 1) return c.error;
      return 0;
    });
    if (!run) GTEST_SKIP() << NoTraceReason();
    EXPECT_EQ(AfterBanner(run->out), "Processing data file for TK-941..\n" + FailureReport(c.failure, "0002:0030"));
    EXPECT_EQ(run->err, LeftAsItWas("RADIO.910", c.failure + " in module ORVANTIK at address 0002:0030"));
    EXPECT_EQ(run->exit_code, 255);
    EXPECT_EQ(calls.writes.size(), 1u) << "nothing is written after the failure";
    EXPECT_EQ(dir.Read("RADIO.910"), input);
  }
}

// A batch that lengthens the file: room is reserved first; refused there, or
// under the batch's write, the file is left as it was, as long as it was.
TEST(FaultDataFile, WriteRefusedInALengtheningBatchLeavesTheFileAsItWas) {
  Bytes input = testkit::Kpg25dFile(700, Varying(11, 5));
  SetKpg25dList(input, 0, 0x6850, 6);  // records from 616; the last two reach past the end
  for (int k = 0; k < 5; ++k) SetKpg25dRecord(input, 616 + 19 * k, 0x7300 + k, 0x11);
  ASSERT_GT(fuzz::ModelTk940(input).bytes.size(), input.size());
  for (bool refuse_reserve : {true, false}) {
    SCOPED_TRACE(refuse_reserve ? "room refused" : "the batch's write refused");
    ScratchDir dir;
    dir.Write("RADIO.810", input);
    DataFileCalls calls("RADIO.810");
    bool reserved = false;
    auto run = RunTraced(dir, {"RADIO.810"}, "", [&](const TraceStep& step) {
      if (step.entry && step.number == SYS_fallocate && calls.OnFile(step)) {
        reserved = true;
        if (refuse_reserve) return ENOSPC;
      }
      if (calls.Note(step) && !refuse_reserve && calls.writes.size() == 1) return ENOSPC;
      return 0;
    });
    if (!run) GTEST_SKIP() << NoTraceReason();
    EXPECT_TRUE(reserved);
    EXPECT_EQ(AfterBanner(run->out), "Processing data file for TK-940..\n" + FailureReport("Disk full", "0002:0030"));
    EXPECT_EQ(run->err, LeftAsItWas("RADIO.810", "Disk full in module ORVANTIK at address 0002:0030"));
    EXPECT_EQ(run->exit_code, 255);
    EXPECT_EQ(calls.writes.size(), refuse_reserve ? 0u : 1u);
    EXPECT_EQ(dir.Read("RADIO.810"), input);
  }
}

// The batch's write refused and the cut that takes back its lengthening
// refused too: the run says that the file may hold part of the conversion.
TEST(FaultDataFile, PutBackRefusedAfterARefusedBatchIsReportedAsItself) {
  Bytes input = Kpg5dGridFile(false, true);
  input.resize(200);
  ScratchDir dir;
  dir.Write("RADIO.B80", input);
  DataFileCalls calls("RADIO.B80");
  bool cut = false;
  auto run = RunTraced(dir, {"RADIO.B80"}, "", [&](const TraceStep& step) {
    if (calls.Note(step) && calls.writes.size() == 1) return ENOSPC;
    if (step.entry && step.number == SYS_ftruncate && calls.OnFile(step)) {
      cut = true;
      return EIO;
    }
    return 0;
  });
  if (!run) GTEST_SKIP() << "this machine does not let a test trace a process";
  ASSERT_TRUE(cut);
  EXPECT_EQ(AfterBanner(run->out),
            "Processing data file for TK-930..\n" + FailureReport("Device I/O error", "0002:0060"));
  EXPECT_EQ(run->err,
            "orvantik: Device I/O error in module ORVANTIK at address 0002:0060\n"
            "orvantik: RADIO.B80: a refused write could not be taken back: part of the conversion may be in "
            "the file\n");
  EXPECT_EQ(run->exit_code, 255);
  EXPECT_EQ(calls.writes.size(), 1u) << "nothing more is written once the file is in doubt";
  EXPECT_EQ(dir.Read("RADIO.B80"), input);
}

// The sync after the batch's write fails: the write is put back (and that
// synced), the failure is reported instead of the completion line. When the
// put-back's sync fails too, the run says the file may hold part of it.
TEST(FaultDataFile, FlushToTheMediumFailingPutsTheFileBackAndIsReportedInsteadOfCompletion) {
  struct Case {
    std::string what;
    std::string name;
    Bytes bytes;
    std::string input;
    std::string before;
  } cases[] = {
      {"TK-431", "RADIO.900", testkit::Tk431Typical(), "", "Processing data file for TK-431..\n"},
      {"KPG49D batch", "RADIO.DAT", testkit::DatTypical(DatVariant::kKpg49d), "\n",
       "Proccessing data file for TK-x81 built using KPG49D..\n"
       "To enter Tunedit mode enter E, For Normal batch Hit Enter.? \n"},
      {"KPG35D batch", "RADIO.DAT", testkit::DatTypical(DatVariant::kKpg35d), "\n",
       "Proccessing data file for TK-481 built using KPG35D..\n"
       "To enter Tunedit mode enter E, For Normal batch Hit Enter.? \n"},
  };
  for (const Case& c : cases) {
    for (bool every_sync : {false, true}) {
      SCOPED_TRACE(c.what + (every_sync ? ", every sync failing" : ", the first sync failing"));
      ScratchDir dir;
      dir.Write(c.name, c.bytes);
      int syncs = 0;
      auto run = RunTraced(dir, {c.name}, c.input, [&](const TraceStep& step) {
        if (step.entry && (step.number == SYS_fsync || step.number == SYS_fdatasync)) {
          if (++syncs == 1 || every_sync) return EIO;
        }
        return 0;
      });
      if (!run) GTEST_SKIP() << NoTraceReason();
      ASSERT_EQ(syncs, 2) << "the put-back is synced";
      const std::string address = every_sync ? "0002:0060" : "0002:0040";
      const std::string report = "Device I/O error in module ORVANTIK at address " + address;
      EXPECT_EQ(AfterBanner(run->out), c.before + FailureReport("Device I/O error", address));
      EXPECT_EQ(run->out.find("Complete"), std::string::npos);
      EXPECT_EQ(run->exit_code, 255);
      if (every_sync) {
        EXPECT_NE(run->err.find(c.name + ": a refused write could not be taken back"), std::string::npos) << run->err;
      } else {
        EXPECT_EQ(run->err, LeftAsItWas(c.name, report));
        EXPECT_EQ(dir.Read(c.name), c.bytes);
      }
    }
  }
}

// A close that fails once the changes are synced: the TK converters close
// before their completion line, so the report alone shows; a DAT batch shows
// its completion line after the sync, then closes and reports. Either way the
// error stream says that the changes had reached the medium, and they did.
TEST(FaultDataFile, CloseFailingAfterTheSyncIsReportedAndSaysTheChangesReachedTheMedium) {
  struct Case {
    std::string what;
    std::string name;
    Bytes bytes;
    std::string input;
    bool completion_first;
  } cases[] = {
      {"TK-431", "RADIO.900", testkit::Tk431Typical(), "", false},
      {"TK-941", "RADIO.910", testkit::Kpg25dTypical(0x9A41), "", false},
      {"TK-940", "RADIO.810", testkit::Kpg25dTypical(0x8000), "", false},
      {"TK-930HD", "RADIO.F80", testkit::Kpg5dGridFile(true, false), "", false},
      {"KPG49D batch", "RADIO.DAT", testkit::DatTypical(DatVariant::kKpg49d), "\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir plain_dir;
    plain_dir.Write(c.name, c.bytes);
    RunOptions options;
    options.input = c.input;
    const ProgramRun plain = RunProgram(plain_dir, {c.name}, options);
    ASSERT_EQ(plain.exit_code, 0);
    const std::string completion = c.completion_first ? "Proccessing Complete" : "Process Complete\n";
    const std::size_t at = plain.out.rfind(completion);
    ASSERT_NE(at, std::string::npos) << plain.out;

    ScratchDir dir;
    dir.Write(c.name, c.bytes);
    DataFileCalls calls(c.name);
    bool refused = false;
    auto run = RunTraced(dir, {c.name}, c.input, [&](const TraceStep& step) {
      calls.Note(step);
      if (step.entry && step.number == SYS_close && calls.OnFile(step) && !refused) {
        refused = true;
        return EIO;
      }
      return 0;
    });
    if (!run) GTEST_SKIP() << NoTraceReason();
    ASSERT_TRUE(refused);
    const std::string before = c.completion_first ? plain.out : plain.out.substr(0, at);
    EXPECT_EQ(run->out, before + FailureReport("Device I/O error", "0002:0040"));
    EXPECT_EQ(run->err, "orvantik: Device I/O error in module ORVANTIK at address 0002:0040\n"
                        "orvantik: " + c.name + ": the changes had already reached the medium\n");
    EXPECT_EQ(run->exit_code, 255);
    EXPECT_EQ(dir.Read(c.name), plain_dir.Read(c.name));
  }
}

// A read one byte past the end (a TK-431 block whose lead byte lies just past
// a file cut at a block's end) reads 0 and never lengthens the file.
TEST(FaultDataFile, AReadPastTheEndNeverLengthensTheFile) {
  for (std::size_t cut : {256u, 512u, 1024u}) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    Bytes bytes = testkit::Tk431Typical();
    bytes.resize(cut);
    ScratchDir dir;
    dir.Write("RADIO.900", bytes);
    ProgramRun run = RunProgram(dir, {"RADIO.900"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(AfterBanner(run.out), "Processing data file for TK-431..\nProcess Complete\n");
    const Bytes after = dir.Read("RADIO.900");
    EXPECT_EQ(after.size(), cut);
    EXPECT_EQ(after, fuzz::ModelTk431(bytes).bytes);
  }
}

// While the mode question waits, another program changes the file: a byte the
// conversion does not touch keeps the new value, a file cut short stays short,
// and a file deleted or renamed over is reported, with no completion line.
TEST(FaultDataFile, ChangesMadeDuringTheModeQuestionAreSeen) {
  const Bytes input = testkit::DatTypical(DatVariant::kKpg49d);
  const std::string question =
      "Proccessing data file for TK-x81 built using KPG49D..\n"
      "To enter Tunedit mode enter E, For Normal batch Hit Enter.? \n";
  struct Case {
    std::string what;
    std::function<void(ScratchDir&)> act;
    std::string after_question;
    int exit_code;
    std::function<void(ScratchDir&)> check;
  };
  Bytes changed = input;
  changed[0] ^= 0x5A;  // the file's first byte: no entry of any system
  const Case cases[] = {
      {"a byte outside the entries changed",
       [&](ScratchDir& d) { d.Write("RADIO.DAT", changed); },
       "Proccessing Complete. ", 0,
       [&](ScratchDir& d) { EXPECT_EQ(d.Read("RADIO.DAT"), fuzz::ModelDatBatch(changed).bytes); }},
      {"cut to 100 bytes",
       [&](ScratchDir& d) { ASSERT_EQ(truncate(d.PathOf("RADIO.DAT").c_str(), 100), 0); },
       "File not supported...\n", 0,
       [&](ScratchDir& d) { EXPECT_EQ(d.Read("RADIO.DAT"), Bytes(input.begin(), input.begin() + 100)); }},
      {"deleted",
       [&](ScratchDir& d) { unlink(d.PathOf("RADIO.DAT").c_str()); },
       FailureReport("Path/File access error", "0002:0050"), 255,
       [&](ScratchDir& d) { EXPECT_TRUE(d.Names().empty()); }},
      {"renamed over by another file",
       [&](ScratchDir& d) {
         d.Write("OTHER.DAT", Bytes(input.size(), 0x11));
         rename(d.PathOf("OTHER.DAT").c_str(), d.PathOf("RADIO.DAT").c_str());
       },
       FailureReport("Path/File access error", "0002:0050"), 255,
       [&](ScratchDir& d) { EXPECT_EQ(d.Read("RADIO.DAT"), Bytes(input.size(), 0x11)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.Write("RADIO.DAT", input);
    bool acted = false;
    auto run = RunTraced(dir, {"RADIO.DAT"}, "\n", [&](const TraceStep& step) {
      // The reply is read from standard input: the question waits there.
      if (!acted && step.entry && step.number == SYS_read && step.args[0] == 0) {
        c.act(dir);
        acted = true;
      }
      return 0;
    });
    if (!run) GTEST_SKIP() << NoTraceReason();
    ASSERT_TRUE(acted);
    const std::string after = AfterBanner(run->out);
    EXPECT_EQ(after.substr(0, question.size() + c.after_question.size()), question + c.after_question)
        << after;
    if (c.exit_code != 0) {
      EXPECT_EQ(after, question + c.after_question);
    }
    EXPECT_EQ(run->exit_code, c.exit_code);
    c.check(dir);
  }
}

}  // namespace
}  // namespace orv::testkit
