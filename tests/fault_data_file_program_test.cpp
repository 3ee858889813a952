// The data file going wrong under a run of the built program: deleted or
// replaced between the presence test and the open, refused by the system for
// converters that write back what they did not change, a disk that fills up or
// breaks in the middle of a file, and a flush to the medium that fails. Every
// failure is reported as such, with what was written before it and nothing after.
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

// The converters that lengthen a file (TK-930 to the end of its grid, TK-940
// by records past the end) stop with "Disk full" at the file-size limit,
// their earlier slots and records written as the rules have them.
TEST(FaultDataFile, LengtheningPastTheSizeLimitIsDiskFullAfterWhatFitted) {
  struct Case {
    std::string what;
    std::string name;
    Bytes bytes;
    std::int64_t limit;
    std::function<fuzz::ModelOutcome(const Bytes&)> model;
    std::string heading;
  };
  Bytes tk930 = testkit::Kpg5dGridFile(false, true);
  tk930.resize(300);  // ends in group 2; group 3 begins at 343
  Bytes tk940 = testkit::Kpg25dFile(700, Varying(11, 5));
  testkit::SetKpg25dList(tk940, 0, 0x6850, 6);  // records from 616; the last, at 711, past the end
  for (int k = 0; k < 2; ++k) testkit::SetKpg25dRecord(tk940, 616 + 19 * k, 0x8000 + k, 0x11);
  const Case cases[] = {
      {"TK-930", "RADIO.B80", tk930, 300, [](const Bytes& b) { return fuzz::ModelTk930(b, false); },
       "Processing data file for TK-930..\n"},
      {"TK-940", "RADIO.810", tk940, 700, fuzz::ModelTk940, "Processing data file for TK-940..\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.Write(c.name, c.bytes);
    RunOptions options;
    options.file_size_limit = c.limit;
    ProgramRun run = RunProgram(dir, {c.name}, options);
    EXPECT_EQ(AfterBanner(run.out), c.heading + FailureReport("Disk full", "0002:0030"));
    EXPECT_EQ(run.exit_code, 255);
    Bytes expected = c.model(c.bytes).bytes;
    ASSERT_GT(expected.size(), c.bytes.size());
    expected.resize(static_cast<std::size_t>(c.limit));  // what fits below the limit is written
    EXPECT_EQ(dir.Read(c.name), expected);
  }
}

// The file as writing its entries one by one in the walk's order would leave
// it after the first `count` of them: those entries as converted, every
// other byte as read, and as long as the last of them (or the file) reaches.
Bytes AfterEntries(const Bytes& input, const Bytes& converted, const std::vector<Entry>& entries,
                   std::size_t count) {
  Bytes expected = input;
  for (std::size_t i = 0; i < count && i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    const std::int64_t last = *std::max_element(entry.begin(), entry.end());
    if (static_cast<std::int64_t>(expected.size()) < last) expected.resize(static_cast<std::size_t>(last), 0);
    for (std::int64_t p : entry) expected[static_cast<std::size_t>(p - 1)] = static_cast<std::uint8_t>(ByteAt(converted, p));
  }
  return expected;
}

// A disk that fills up, or fails, under the batch's write: the entries are
// written again one by one, and the run stops at the one that could not be
// written, every earlier one converted, none later.
TEST(FaultDataFile, WriteRefusedInTheMiddleOfABatchLeavesTheEntriesBeforeIt) {
  const Bytes input = testkit::Kpg25dWorst(testkit::Tk941WindowCode);
  const Bytes converted = fuzz::ModelTk941(input).bytes;
  const std::vector<Entry> entries = Kpg25dEntries(input);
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
      // The batch's write, then the 100th entry written one by one.
      if (calls.Note(step) && (calls.writes.size() == 1 || calls.writes.size() == 101)) return c.error;
      return 0;
    });
    if (!run) GTEST_SKIP() << NoTraceReason();
    EXPECT_EQ(AfterBanner(run->out), "Processing data file for TK-941..\n" + FailureReport(c.failure, "0002:0030"));
    EXPECT_EQ(run->exit_code, 255);
    EXPECT_EQ(calls.writes.size(), 101u) << "nothing is written after the failure";
    EXPECT_EQ(ConvertedEntries(input, dir.Read("RADIO.910"), converted, entries), 99);
  }
}

// A batch that lengthens the file: room is reserved first; refused there, or
// under the batch's write, the entries go one by one, and the file is exactly
// as long as the entries written make it.
TEST(FaultDataFile, WriteRefusedInALengtheningBatchGivesTheExactPrefix) {
  Bytes input = testkit::Kpg25dFile(700, Varying(11, 5));
  SetKpg25dList(input, 0, 0x6850, 6);  // records from 616; the last two reach past the end
  for (int k = 0; k < 5; ++k) SetKpg25dRecord(input, 616 + 19 * k, 0x7300 + k, 0x11);
  const Bytes converted = fuzz::ModelTk940(input).bytes;
  ASSERT_GT(converted.size(), input.size());
  const std::vector<Entry> entries = Kpg25dEntries(input);
  ASSERT_EQ(entries.size(), 6u);
  struct Case {
    std::string what;
    bool refuse_reserve;  // else the reservation passes and the batch's write is refused
    std::size_t refused_entry;  // 1-based, written one by one
  } cases[] = {
      {"room refused, the 5th entry refused", true, 5},
      {"room refused, the 6th entry refused", true, 6},
      {"batch write refused, the 5th entry refused", false, 5},
      {"batch write refused, the 1st entry refused", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.Write("RADIO.810", input);
    DataFileCalls calls("RADIO.810");
    bool reserved = false;
    auto run = RunTraced(dir, {"RADIO.810"}, "", [&](const TraceStep& step) {
      if (step.entry && step.number == SYS_fallocate && calls.OnFile(step)) {
        reserved = true;
        if (c.refuse_reserve) return ENOSPC;
      }
      if (calls.Note(step)) {
        const std::size_t batch_writes = c.refuse_reserve ? 0 : 1;
        if (!c.refuse_reserve && calls.writes.size() == 1) return ENOSPC;
        if (calls.writes.size() == batch_writes + c.refused_entry) return ENOSPC;
      }
      return 0;
    });
    if (!run) GTEST_SKIP() << NoTraceReason();
    EXPECT_TRUE(reserved);
    EXPECT_EQ(AfterBanner(run->out), "Processing data file for TK-940..\n" + FailureReport("Disk full", "0002:0030"));
    EXPECT_EQ(run->exit_code, 255);
    EXPECT_EQ(dir.Read("RADIO.810"), AfterEntries(input, converted, entries, c.refused_entry - 1));
  }
}

// The batch's write refused and the cut that takes back its lengthening
// refused too: the file may then hold more than the entries before the
// refused one, and the run says so instead of claiming an exact prefix.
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
            "orvantik: RADIO.B80: a refused write could not be undone: entries after the refused one may "
            "be in the file\n");
  EXPECT_EQ(run->exit_code, 255);
  EXPECT_EQ(calls.writes.size(), 1u) << "no entry is written once the file is in doubt";
  EXPECT_EQ(dir.Read("RADIO.B80"), input);
}

TEST(FaultDataFile, FlushToTheMediumFailingIsReportedInsteadOfCompletion) {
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
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.Write(c.name, c.bytes);
    bool failed = false;
    auto run = RunTraced(dir, {c.name}, c.input, [&](const TraceStep& step) {
      if (step.entry && (step.number == SYS_fsync || step.number == SYS_fdatasync)) {
        failed = true;
        return EIO;
      }
      return 0;
    });
    if (!run) GTEST_SKIP() << NoTraceReason();
    ASSERT_TRUE(failed);
    EXPECT_EQ(AfterBanner(run->out), c.before + FailureReport("Device I/O error", "0002:0040"));
    EXPECT_EQ(run->out.find("Complete"), std::string::npos);
    EXPECT_EQ(run->exit_code, 255);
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
