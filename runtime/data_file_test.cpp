// The run's copy of the data file: when its changes reach the file,
// which bytes a write carries, and what is read after a reply.
#include "runtime/data_file.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/signals.h"
#if !defined(_WIN32)
#include "testing/child_process.h"
#endif

#include "runtime/capture_console.h"
#include "runtime/memory_store.h"
#include "runtime/run.h"
#include "testing/faulty_file.h"
#include "testing/refusing_store.h"

namespace orv {
namespace {

using testkit::FaultyFile;
using testkit::FaultyOpener;

// A console whose replies come while the test changes the file, as another
// program would while a question waits.
class WaitingConsole : public CaptureConsole {
 public:
  explicit WaitingConsole(std::function<void()> during_wait)
      : CaptureConsole({"", "", ""}), during_wait_(std::move(during_wait)) {}
  Reply ReadLine(std::string& line, int start_column) override {
    during_wait_();
    return CaptureConsole::ReadLine(line, start_column);
  }

 private:
  std::function<void()> during_wait_;
};

std::vector<std::uint8_t> Filler(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + 1);
  return bytes;
}

// The changes go in one write from the first changed byte to the last, the
// bytes between as the file holds them, however far apart they lie, then a
// sync: a kill finds the file as it was or wholly converted.
TEST(RadioDataFile, ChangesStayInTheCopyUntilTheScreenChangesAndGoInOneWrite) {
  FaultyFile file{Filler(20000)};
  const std::vector<std::uint8_t> before = file.bytes;
  CaptureConsole io;
  orv::Run run(io, FaultyOpener(file));
  run.file.Open("RADIO.DAT");
  run.file.WriteByte(11, 0xAA);
  run.file.WriteByte(13, 0xBB);
  run.file.WriteByte(12, run.file.ReadByte(12));  // written back as it was: no byte to carry
  run.file.WriteByte(15001, 0xCC);  // far from the others, in the same write
  EXPECT_EQ(run.file.ReadByte(11), 0xAA) << "reads see the run's own writes";
  EXPECT_EQ(file.bytes, before) << "nothing reaches the file before the screen changes";
  EXPECT_EQ(file.write_calls, 0);

  run.console.PrintLine("Process Complete");
  EXPECT_EQ(file.calls, (std::vector<std::string>{"write 10 14991", "sync"}));
  std::vector<std::uint8_t> expected = before;
  expected[10] = 0xAA;
  expected[12] = 0xBB;
  expected[15000] = 0xCC;
  EXPECT_EQ(file.bytes, expected);

  run.console.PrintLine("again");
  EXPECT_EQ(file.write_calls, 1) << "what reached the file is not written again";
  run.file.Close();
}

// A later commit in the same run (a Tunedit entry) is measured against the
// file as the earlier one left it: its write carries only its own changes.
TEST(RadioDataFile, ALaterCommitWritesOnlyWhatItChanged) {
  FaultyFile file{Filler(20000)};
  CaptureConsole io;
  orv::Run run(io, FaultyOpener(file));
  run.file.Open("RADIO.DAT");
  run.file.WriteByte(11, 0xAA);
  run.console.PrintLine("first");
  run.file.WriteByte(11, 0xAA);  // as the first batch left it
  run.file.WriteByte(15001, 0xCC);
  run.file.WriteByte(15003, 0xDD);
  run.console.PrintLine("second");
  EXPECT_EQ(file.calls, (std::vector<std::string>{"write 10 1", "sync", "write 15000 3", "sync"}));
  EXPECT_EQ(file.bytes[10], 0xAA);
  EXPECT_EQ(file.bytes[15000], 0xCC);
  EXPECT_EQ(file.bytes[15002], 0xDD);
  run.file.Close();
}

TEST(RadioDataFile, UnchangedWriteBacksOnlyMarkTheFileModified) {
  FaultyFile file{Filler(100)};
  CaptureConsole io;
  orv::Run run(io, FaultyOpener(file));
  run.file.Open("RADIO.B80");
  run.file.WriteByte(5, run.file.ReadByte(5));
  run.file.Close();
  EXPECT_EQ(file.calls, (std::vector<std::string>{"touch", "name", "close"}));
}

// Room is reserved first (the length left alone), then one write carries
// the changed bytes and what lengthens the file, from its first new byte
// whatever that byte holds; a gap before it reads as 0.
TEST(RadioDataFile, LengtheningReservesRoomFirstThenWritesOnce) {
  struct Case {
    std::string what;
    std::size_t size;
    std::vector<std::pair<std::int64_t, int>> writes;  // position, value; one entry each
    std::vector<std::string> calls;
  } cases[] = {
      {"a zero past the end", 10, {{14, 0}}, {"reserve 14", "write 13 1"}},
      {"the first new byte not 0", 100, {{101, 0x77}}, {"reserve 101", "write 100 1"}},
      {"a change inside, then a new byte", 100, {{50, 0x55}, {101, 0x77}}, {"reserve 101", "write 49 52"}},
      {"a new byte, then its neighbour left 0", 100, {{102, 0x66}, {101, 0}}, {"reserve 102", "write 100 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultyFile file{Filler(c.size)};
    std::vector<std::uint8_t> expected = file.bytes;
    CaptureConsole io;
    orv::Run run(io, FaultyOpener(file));
    run.file.Open("RADIO.810");
    for (const auto& [position, value] : c.writes) {
      run.file.WriteByte(position, value);
      if (expected.size() < static_cast<std::size_t>(position)) expected.resize(static_cast<std::size_t>(position), 0);
      expected[static_cast<std::size_t>(position - 1)] = static_cast<std::uint8_t>(value);
    }
    EXPECT_EQ(run.file.Size(), static_cast<std::int64_t>(expected.size()));
    run.file.Close();
    std::vector<std::string> calls = c.calls;
    calls.insert(calls.end(), {"sync", "name", "close"});
    EXPECT_EQ(file.calls, calls);
    EXPECT_EQ(file.bytes, expected);
  }
}

// After a reply the copy is the file as it is then: another program's change
// is seen, kept, and never written over with what the run read before; a file
// cut short is not grown back.
TEST(RadioDataFile, AfterAReplyTheFileIsReadAnew) {
  MemoryFile file{Filler(3000)};
  std::function<void()> change = [] {};
  WaitingConsole io([&] { change(); });
  orv::Run run(io, [&](const std::string&) { return OpenMemoryStore(file); });
  run.file.Open("RADIO.DAT");
  EXPECT_EQ(run.file.ReadByte(100), Filler(3000)[99]);

  change = [&] { file.bytes[99] = 0x42; file.bytes[2000] = 0x43; };
  run.console.AskText("Mode");
  EXPECT_EQ(run.file.ReadByte(100), 0x42);
  run.file.WriteByte(2000, 0x10);
  run.file.WriteByte(2002, 0x11);

  change = [&] { file.bytes.resize(500); };
  run.console.AskText("Another");
  EXPECT_EQ(file.bytes[2000], 0x43) << "the byte between the two written ones is the file's own";
  EXPECT_EQ(run.file.Size(), 500);
  EXPECT_EQ(run.file.ReadByte(2001), 0);
  run.file.Close();
  EXPECT_EQ(file.bytes.size(), 500u);
}

TEST(RadioDataFile, RefusedFileFailsAtTheFirstWriteEvenOfAnUnchangedByte) {
  for (bool locked : {false, true}) {
    FaultyFile file{Filler(10)};
    (locked ? file.locked_by_other : file.read_only) = true;
    CaptureConsole io;
    orv::Run run(io, FaultyOpener(file));
    run.file.Open("RADIO.900");
    try {
      run.file.WriteByte(1, run.file.ReadByte(1));
      ADD_FAILURE() << "the write was taken";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.text, locked ? kPermissionDenied : kPathFileAccessError);
      EXPECT_EQ(failure.where.site, place::kDataFileWrite.site);
    }
    run.file.CloseWithoutReport();
    EXPECT_EQ(file.write_calls, 0);
  }
}

// Changes at 11, 13 and 15001 of a 20,000-byte file (one commit, "write 10
// 14991"), or at 11 and 120 of a 100-byte one (lengthening it): whichever
// call the medium refuses, or takes only part of, the file ends as it was
// before the commit, the report names the refusal at its place, and the
// error stream says what the file holds.
TEST(RadioDataFile, ARefusedCommitLeavesTheFileAsItWas) {
  using testkit::Refusal;
  using testkit::StoreCall;
  struct Case {
    std::string what;
    std::size_t size;
    std::int64_t last;  // the last change's position
    Refusal refusal;
    std::string text;
    FailurePlace where;
  } cases[] = {
      {"the write refused", 20000, 15001, {StoreCall::kWrite, 1}, "Device I/O error", place::kDataFileWrite},
      {"the write takes 5 bytes, then the medium is full", 20000, 15001,
       {StoreCall::kWrite, 1, StoreError::kMediumFull, 5}, "Disk full", place::kDataFileWrite},
      {"the sync fails", 20000, 15001, {StoreCall::kSync, 1}, "Device I/O error", place::kDataFileClose},
      {"no room to lengthen", 100, 120, {StoreCall::kReserve, 1, StoreError::kMediumFull}, "Disk full",
       place::kDataFileWrite},
      {"the lengthening write takes part", 100, 120, {StoreCall::kWrite, 1, StoreError::kMediumFull, 50},
       "Disk full", place::kDataFileWrite},
      {"the lengthening write synced, the sync fails", 100, 120, {StoreCall::kSync, 1}, "Device I/O error",
       place::kDataFileClose},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFile file{Filler(c.size)};
    const std::vector<std::uint8_t> before = file.bytes;
    CaptureConsole io;
    orv::Run run(io, [&](const std::string&) {
      return std::make_unique<testkit::RefusingStore>(OpenMemoryStore(file), std::vector<Refusal>{c.refusal});
    });
    run.file.Open("RADIO.DAT");
    run.file.WriteByte(11, 0xAA);
    run.file.WriteByte(13, 0xBB);
    run.file.WriteByte(c.last, 0xCC);
    try {
      run.file.SaveToMedium();
      ADD_FAILURE() << "the refusal was not reported";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.text, c.text);
      EXPECT_EQ(failure.where.site, c.where.site);
      EXPECT_EQ(failure.aside, "RADIO.DAT: the file was left as it was before the conversion");
    }
    EXPECT_EQ(run.file.ReadByte(11), before[10]) << "the copy is the file again";
    run.file.CloseWithoutReport();
    EXPECT_EQ(file.bytes, before);
  }
}

// Two commits, as Tunedit makes one for each accepted entry: the second
// refused leaves the first in the file. A read of the file failing during a
// walk drops the walk's changes unwritten.
TEST(RadioDataFile, ARefusalLaterInTheRunKeepsWhatWasCommittedBefore) {
  using testkit::Refusal;
  using testkit::StoreCall;
  struct Case {
    std::string what;
    Refusal refusal;
    std::string aside;
    FailurePlace where;
  } cases[] = {
      {"the second entry's write refused", {StoreCall::kWrite, 2},
       "RADIO.DAT: the file was left as it was before this entry (the entries accepted before it stay)",
       place::kDataFileWrite},
      {"a read past the first 64 KiB fails", {StoreCall::kRead, 2},
       "RADIO.DAT: the file was left as it was before this entry (the entries accepted before it stay)",
       place::kDataFileRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFile file{Filler(70000)};
    CaptureConsole io;
    orv::Run run(io, [&](const std::string&) {
      return std::make_unique<testkit::RefusingStore>(OpenMemoryStore(file), std::vector<Refusal>{c.refusal});
    });
    run.file.Open("RADIO.DAT");
    run.file.WriteByte(11, 0xAA);
    run.console.PrintLine("Accepted.");
    std::vector<std::uint8_t> first = file.bytes;
    ASSERT_EQ(first[10], 0xAA);
    try {
      run.file.WriteByte(13, 0xBB);
      run.file.WriteByte(run.file.ReadByte(69000) + 1, 0xCC);
      run.console.PrintLine("Accepted.");
      ADD_FAILURE() << "the refusal was not reported";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.text, kDeviceIoError);
      EXPECT_EQ(failure.where.site, c.where.site);
      EXPECT_EQ(failure.aside, c.aside);
    }
    run.file.CloseWithoutReport();
    EXPECT_EQ(file.bytes, first);
  }
}

// A read at the end, or past it, gives 0 and never lengthens the file, also
// when the run writes elsewhere.
TEST(RadioDataFile, AReadPastTheEndNeverLengthensTheFile) {
  for (bool writes : {false, true}) {
    SCOPED_TRACE(writes ? "with a write inside the file" : "reads only");
    FaultyFile file{Filler(256)};
    CaptureConsole io;
    orv::Run run(io, FaultyOpener(file));
    run.file.Open("RADIO.900");
    EXPECT_EQ(run.file.ReadByte(257), 0);
    EXPECT_EQ(run.file.ReadByte(300), 0);
    if (writes) run.file.WriteByte(5, 0x55);
    EXPECT_EQ(run.file.Size(), 256);
    run.file.Close();
    EXPECT_EQ(file.bytes.size(), 256u);
    for (const std::string& call : file.calls) EXPECT_EQ(call.rfind("reserve", 0), std::string::npos) << call;
  }
}

// A close that fails once the changes are on the medium says so.
TEST(RadioDataFile, AFailingCloseAfterTheSaveSaysTheChangesReachedTheMedium) {
  MemoryFile file{Filler(100)};
  CaptureConsole io;
  orv::Run run(io, [&](const std::string&) {
    return std::make_unique<testkit::RefusingStore>(
        OpenMemoryStore(file), std::vector<testkit::Refusal>{{testkit::StoreCall::kClose, 1}});
  });
  run.file.Open("RADIO.900");
  run.file.WriteByte(5, 0x55);
  try {
    run.file.Close();
    ADD_FAILURE() << "the close's failure was not reported";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.text, kDeviceIoError);
    EXPECT_EQ(failure.where.site, place::kDataFileClose.site);
    EXPECT_EQ(failure.aside, "RADIO.900: the changes had already reached the medium");
  }
  EXPECT_EQ(file.bytes[4], 0x55);
}

// When what a refused write left cannot be taken out again, the file is in
// doubt: the report gives the put-back's own failure and place, and the error
// stream says what the file may hold.
TEST(RadioDataFile, APutBackThatFailsIsReportedAsItselfWithAWarning) {
  using Fault = FaultyFile::WriteFault;
  struct Case {
    std::string what;
    std::size_t size;
    std::int64_t second;  // the second change's position
    std::map<int, Fault> write_faults;
    StoreError truncate_error;
    std::string text;
    int write_calls;  // the commit's, and the put-back's when it writes
  } cases[] = {
      {"the put-back write fails", 20000, 13, {{1, Fault{5}}, {2, Fault{0, StoreError::kMediumFull}}},
       StoreError::kNone, "Disk full", 2},
      {"the cut of a lengthening write fails", 100, 120, {{1, Fault{0, StoreError::kMediumFull}}},
       StoreError::kNotWritable, "Path/File access error", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultyFile file{Filler(c.size)};
    file.write_faults = c.write_faults;
    file.truncate_error = c.truncate_error;
    CaptureConsole io;
    orv::Run run(io, FaultyOpener(file));
    run.file.Open("RADIO.DAT");
    run.file.WriteByte(11, 0xAA);
    run.file.WriteByte(c.second, 0xBB);
    try {
      run.console.PrintLine("Process Complete");
      ADD_FAILURE() << "the refusal was not reported";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.text, c.text);
      EXPECT_EQ(failure.where.module, place::kDataFilePutBack.module);
      EXPECT_EQ(failure.where.site, place::kDataFilePutBack.site);
      run.console.ReportFailure(failure);
    }
    run.file.CloseWithoutReport();
    EXPECT_NE(io.Screen().find(c.text + " in module ORVANTIK at address 0002:0060"), std::string::npos)
        << io.Screen();
    EXPECT_NE(io.Errors().find("RADIO.DAT: a refused write could not be taken back: part of the conversion "
                               "may be in the file\n"),
              std::string::npos)
        << io.Errors();
    EXPECT_EQ(file.write_calls, c.write_calls) << "nothing more is written once the file is in doubt";
  }
}

// A console that looks at the file while the report's key is waited for.
class KeyWaitConsole : public CaptureConsole {
 public:
  explicit KeyWaitConsole(std::function<void()> at_wait) : at_wait_(std::move(at_wait)) {}
  void WaitForKey() override {
    at_wait_();
    CaptureConsole::WaitForKey();
  }

 private:
  std::function<void()> at_wait_;
};

// Damage found in the file (here an "Overflow"): what the walk changed before
// it reaches the file before the report is shown and before its key wait
// (where a hang-up may end the program).
TEST(RadioDataFile, ChangesBeforeDamageReachTheFileBeforeTheFailureReport) {
  MemoryFile file{Filler(100)};
  std::vector<std::uint8_t> at_wait;
  KeyWaitConsole io([&] { at_wait = file.bytes; });
  orv::Run run(io, [&](const std::string&) { return OpenMemoryStore(file); });
  run.file.Open("RADIO.910");
  run.file.WriteByte(20, 0x20);
  run.console.ReportFailure(Failure{std::string(kOverflow), place::kKpg25dListStart});
  std::vector<std::uint8_t> expected = Filler(100);
  expected[19] = 0x20;
  EXPECT_EQ(at_wait, expected);
  EXPECT_EQ(io.KeyWaits(), 1);
  run.file.CloseWithoutReport();
}

#if !defined(_WIN32)
// A stop asked for during a walk drops its changes at the next commit:
// nothing reaches the file, and the copy reads as before. (In a
// child process: the stop signals are caught for the whole process. Windows
// has no such signal to raise: its stops are console events, tested through
// the program.)
TEST(RadioDataFile, StopDuringABatchDropsItsChanges) {
  const int result = testkit::RunInChild([] {
    platform::InstallStopSignals();
    FaultyFile file{Filler(100)};
    const std::vector<std::uint8_t> before = file.bytes;
    CaptureConsole io;
    orv::Run run(io, FaultyOpener(file));
    run.file.Open("RADIO.810");
    run.file.WriteByte(1, 0x11);
    run.file.WriteByte(120, 0x22);  // lengthening, too
    raise(SIGINT);
    try {
      run.console.PrintLine("Process Complete");
      return 3;  // the stop was not taken
    } catch (const BreakRequest&) {
    }
    if (run.file.ReadByte(1) != before[0]) return 4;
    if (run.file.Size() != 100) return 5;
    run.console.ReportBreak();
    run.file.CloseWithoutReport();
    if (file.bytes != before) return 6;
    if (file.write_calls != 0) return 7;
    // A walk that meets damage after the stop: its changes are dropped all
    // the same, and the report follows.
    run.file.Open("RADIO.810");
    run.file.WriteByte(1, 0x11);
    raise(SIGINT);
    run.console.ReportFailure(Failure{std::string(kOverflow), place::kKpg25dListStart});
    run.file.CloseWithoutReport();
    if (file.bytes != before) return 9;
    platform::TakeStopRequest();
    // A batch that changed nothing: the stop still comes before the save.
    run.file.Open("RADIO.810");
    run.file.ReadByte(1);
    raise(SIGINT);
    try {
      run.file.SaveToMedium();
      return 8;
    } catch (const BreakRequest&) {
    }
    return 0;
  }).code;
  EXPECT_EQ(result, 0);
}
#endif

}  // namespace
}  // namespace orv
