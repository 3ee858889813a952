// The run's copy of the data file: what is held and when it reaches the file,
// which bytes a write carries, and what is read after a reply.
#include "runtime/data_file.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <functional>

#include "platform/signals.h"
#include "testing/child_process.h"

#include "runtime/capture_console.h"
#include "runtime/memory_store.h"
#include "runtime/run.h"

namespace orv {
namespace {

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

TEST(RadioDataFile, WritesAreHeldUntilTheScreenChangesAndGoTogetherByChangedRange) {
  MemoryFile file{Filler(20000)};
  const std::vector<std::uint8_t> before = file.bytes;
  CaptureConsole io;
  orv::Run run(io, [&](const std::string&) { return OpenMemoryStore(file); });
  run.file.Open("RADIO.DAT");
  run.file.WriteByte(11, 0xAA);
  run.file.WriteByte(13, 0xBB);
  run.file.EntryDone();
  run.file.WriteByte(12, run.file.ReadByte(12));  // written back as it was: no byte to carry
  run.file.EntryDone();
  run.file.WriteByte(15001, 0xCC);  // far from the others: a range of its own
  run.file.EntryDone();
  EXPECT_EQ(run.file.ReadByte(11), 0xAA) << "reads see the run's own writes";
  EXPECT_EQ(file.bytes, before) << "nothing reaches the file before the screen changes";
  EXPECT_EQ(file.write_calls, 0);

  run.console.PrintLine("Process Complete");
  EXPECT_EQ(file.calls, (std::vector<std::string>{"write 10 3", "write 15000 1"}));
  std::vector<std::uint8_t> expected = before;
  expected[10] = 0xAA;
  expected[12] = 0xBB;
  expected[15000] = 0xCC;
  EXPECT_EQ(file.bytes, expected);
  EXPECT_EQ(run.file.ByteWrites(), 4);

  run.console.PrintLine("again");
  EXPECT_EQ(file.write_calls, 2) << "what reached the file is not written again";
  run.file.Close();
}

TEST(RadioDataFile, UnchangedWriteBacksOnlyMarkTheFileModified) {
  MemoryFile file{Filler(100)};
  CaptureConsole io;
  orv::Run run(io, [&](const std::string&) { return OpenMemoryStore(file); });
  run.file.Open("RADIO.B80");
  run.file.WriteByte(5, run.file.ReadByte(5));
  run.file.EntryDone();
  run.file.Close();
  EXPECT_EQ(file.calls, (std::vector<std::string>{"touch", "name", "close"}));
}

TEST(RadioDataFile, LengtheningReservesRoomFirst) {
  MemoryFile file{Filler(10)};
  CaptureConsole io;
  orv::Run run(io, [&](const std::string&) { return OpenMemoryStore(file); });
  run.file.Open("RADIO.810");
  run.file.WriteByte(14, 0);  // a zero past the end still lengthens the file
  run.file.EntryDone();
  EXPECT_EQ(run.file.Size(), 14);
  run.file.Close();
  EXPECT_EQ(file.calls, (std::vector<std::string>{"reserve 14", "write 13 1", "sync", "name", "close"}));
  EXPECT_EQ(file.bytes.size(), 14u);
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
  run.file.EntryDone();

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
    MemoryFile file{Filler(10)};
    (locked ? file.locked_by_other : file.read_only) = true;
    CaptureConsole io;
    orv::Run run(io, [&](const std::string&) { return OpenMemoryStore(file); });
    run.file.Open("RADIO.900");
    try {
      run.file.WriteByte(1, run.file.ReadByte(1));
      ADD_FAILURE() << "the write was taken";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.text, locked ? kPermissionDenied : kPathFileAccessError);
      EXPECT_EQ(failure.where.site, place::kDataFileWrite.site);
    }
    run.file.Release();
    EXPECT_EQ(file.write_calls, 0);
  }
}

// A stop asked for while entries are held discards them all at the next
// entry's end: nothing reaches the file, and the copy reads as before. (In a
// child process: the stop signals are caught for the whole process.)
TEST(RadioDataFile, StopDuringABatchDiscardsTheHeldBytes) {
  const int result = testkit::RunInChild([] {
    platform::InstallStopSignals();
    MemoryFile file{Filler(100)};
    const std::vector<std::uint8_t> before = file.bytes;
    CaptureConsole io;
    orv::Run run(io, [&](const std::string&) { return OpenMemoryStore(file); });
    run.file.Open("RADIO.810");
    run.file.WriteByte(1, 0x11);
    run.file.EntryDone();
    run.file.WriteByte(120, 0x22);  // lengthening, too
    raise(SIGINT);
    try {
      run.file.EntryDone();
      return 3;  // the stop was not taken
    } catch (const BreakRequest&) {
    }
    if (run.file.ReadByte(1) != before[0]) return 4;
    if (run.file.Size() != 100) return 5;
    run.console.ReportBreak();
    run.file.Release();
    if (file.bytes != before) return 6;
    if (file.write_calls != 0) return 7;
    return 0;
  }).code;
  EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace orv
