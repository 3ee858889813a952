// A Tunedit session broken off at every one of its questions: by the end of
// input (a failure report, exit 255) and by Ctrl+C on a terminal (a break,
// exit 0). Either way the entries accepted before stay written and nothing
// else is, and no completion line claims the session ended as planned.
#include <signal.h>

#include <gtest/gtest.h>

#include <thread>

#include "testing/dat_file.h"
#include "testing/fault_support.h"

namespace orv::testkit {
namespace {

using namespace std::chrono_literals;
using dat::DatVariant;
using dat::FrequencyField;
using testkit::DatFileBuilder;

// One reply for each question, in order: the mode, a system number that is
// no number (asked again), the system, the group, R, an RX entry that is
// written, T, a TX entry out of range (asked again), one that is written, Q,
// and system 0 to leave.
const std::vector<std::string> kReplies = {"e", "x", "3", "20", "R", "927.5", "T", "1000",
                                           "915.0125", "q", "0"};
// After how many replies each edit is in the file.
constexpr std::size_t kRxWrittenAfter = 6;
constexpr std::size_t kTxWrittenAfter = 9;

// System 3 with groups 10 and 20; group 20 holds RX 935.5125 and TX 896.5125
// with code bytes 0x33.
DatFileBuilder RadioFile(DatVariant v, std::size_t replies_taken) {
  const bool k49 = v == DatVariant::kKpg49d;
  DatFileBuilder b(v);
  b.System(3, 200, 2).GroupNumber(3, 0, 10).GroupNumber(3, 1, 20);
  b.CodeByte(3, 1, FrequencyField::kRx, 0x33).CodeByte(3, 1, FrequencyField::kTx, 0x33);
  if (replies_taken >= kRxWrittenAfter) {
    b.Field(3, 1, FrequencyField::kRx, k49 ? testkit::FieldBytes{0x00, 0x00, 0x75, 0x92}
                                           : testkit::FieldBytes{0x00, 0x50, 0x27, 0x09});
    if (k49) b.CodeByte(3, 1, FrequencyField::kRx, 0x32);
  } else {
    b.Field(3, 1, FrequencyField::kRx, k49 ? testkit::FieldBytes{0x50, 0x12, 0x55, 0x93}
                                           : testkit::FieldBytes{0x25, 0x51, 0x35, 0x09});
  }
  if (replies_taken >= kTxWrittenAfter) {
    b.Field(3, 1, FrequencyField::kTx, k49 ? testkit::FieldBytes{0x50, 0x12, 0x50, 0x91}
                                           : testkit::FieldBytes{0x25, 0x01, 0x15, 0x09});
    if (k49) b.CodeByte(3, 1, FrequencyField::kTx, 0x32);
  } else {
    b.Field(3, 1, FrequencyField::kTx, k49 ? testkit::FieldBytes{0x50, 0x12, 0x65, 0x89}
                                           : testkit::FieldBytes{0x25, 0x51, 0x96, 0x08});
  }
  return b;
}

std::string Lines(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += kReplies[i] + "\n";
  return text;
}

// Where the n-th question (0-based) has shown its "? ".
std::size_t AfterQuestion(const std::string& out, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t i = 0; i <= n; ++i) {
    at = out.find("? ", at);
    if (at == std::string::npos) return at;
    at += 2;
  }
  return at;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(FaultTunedit, EndOfInputAtEveryQuestionIsReportedAndKeepsTheEditsBefore) {
  for (DatVariant v : {DatVariant::kKpg49d, DatVariant::kKpg35d}) {
    ScratchDir whole_dir;
    whole_dir.Write("radio.dat", RadioFile(v, 0).Bytes());
    RunOptions all;
    all.input = Lines(kReplies.size());
    const ProgramRun whole = RunProgram(whole_dir, {"radio.dat"}, all);
    ASSERT_EQ(whole.exit_code, 0) << whole.out;
    ASSERT_EQ(Count(whole.out, "? "), kReplies.size()) << whole.out;
    ASSERT_EQ(whole_dir.Read("radio.dat"), RadioFile(v, kReplies.size()).Bytes());

    for (std::size_t taken = 0; taken < kReplies.size(); ++taken) {
      SCOPED_TRACE((v == DatVariant::kKpg49d ? "KPG49D" : "KPG35D") + std::string(", input ends at question ") +
                   std::to_string(taken));
      ScratchDir dir;
      dir.Write("radio.dat", RadioFile(v, 0).Bytes());
      RunOptions options;
      options.input = Lines(taken);
      const ProgramRun run = RunProgram(dir, {"radio.dat"}, options);
      EXPECT_EQ(run.out, whole.out.substr(0, AfterQuestion(whole.out, taken)) +
                             FailureReport("Input past end of file", "0001:0020"));
      EXPECT_EQ(run.exit_code, 255);
      EXPECT_EQ(dir.Read("radio.dat"), RadioFile(v, taken).Bytes());
    }
  }
}

TEST(FaultTunedit, CtrlCAtEveryQuestionOnATerminalBreaksOffAndKeepsTheEditsBefore) {
  for (std::size_t taken = 0; taken < kReplies.size(); ++taken) {
    SCOPED_TRACE("Ctrl+C at question " + std::to_string(taken));
    ScratchDir dir;
    dir.Write("radio.dat", RadioFile(DatVariant::kKpg49d, 0).Bytes());
    PtySession session(dir, {"radio.dat"});
    auto wait_for_question = [&](std::size_t n) {
      auto deadline = std::chrono::steady_clock::now() + 5s;
      while (Count(session.Output(), "? ") < n + 1 && std::chrono::steady_clock::now() < deadline) {
        session.WaitFor("\x01", 20ms);
      }
      return Count(session.Output(), "? ") >= n + 1;
    };
    for (std::size_t i = 0; i < taken; ++i) {
      ASSERT_TRUE(wait_for_question(i)) << session.Output();
      session.Send(kReplies[i] + "\r");
    }
    ASSERT_TRUE(wait_for_question(taken)) << session.Output();
    session.Send("\x03");
    ASSERT_TRUE(session.WaitFor("Hit any key to return to system")) << session.Output();
    std::this_thread::sleep_for(400ms);  // the report discards keys typed during its pause
    session.Send("k");
    EXPECT_EQ(session.WaitExit(), 0);
    const std::string& out = session.Output();
    const std::size_t last_question = AfterQuestion(out, taken);
    ASSERT_NE(last_question, std::string::npos);
    EXPECT_NE(out.find("*Break*", last_question), std::string::npos) << out;
    EXPECT_EQ(out.find("Proccessing Complete"), std::string::npos) << out;
    EXPECT_EQ(dir.Read("radio.dat"), RadioFile(DatVariant::kKpg49d, taken).Bytes());
  }
}

// A stop that comes while the RX entry is being written (at its write) is
// held until the next commit: that TX entry, not yet written, is dropped,
// and the RX entry stays.
TEST(FaultTunedit, StopDuringASessionDiscardsOnlyTheEntryNotYetWritten) {
  for (int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE("signal " + std::to_string(signal_number));
    ScratchDir dir;
    dir.Write("RADIO.DAT", RadioFile(DatVariant::kKpg49d, 0).Bytes());
    DataFileCalls calls("RADIO.DAT");
    auto run = RunTraced(dir, {"RADIO.DAT"}, Lines(kReplies.size()), [&](const TraceStep& step) {
      if (calls.Note(step) && calls.writes.size() == 1) kill(step.pid, signal_number);
      return 0;
    });
    if (!run) GTEST_SKIP() << NoTraceReason();
    ASSERT_FALSE(run->timed_out);
    EXPECT_EQ(calls.writes.size(), 1u) << "the TX entry is never written";
    EXPECT_EQ(dir.Read("RADIO.DAT"), RadioFile(DatVariant::kKpg49d, kRxWrittenAfter).Bytes());
    EXPECT_EQ(run->out.find("Proccessing Complete"), std::string::npos) << run->out;
    if (signal_number == SIGINT) {
      EXPECT_EQ(run->exit_code, 0);
      EXPECT_NE(run->out.find("*Break*"), std::string::npos) << run->out;
    } else {
      EXPECT_EQ(run->term_signal, SIGTERM);
    }
  }
}

}  // namespace
}  // namespace orv::testkit
