// What only a real terminal shows: the terminal's own echo, Ctrl+C at a
// question, the key wait of the failure report, end of input typed as Ctrl+D.
#include <gtest/gtest.h>

#include <thread>

#include "testing/program_runner.h"

namespace orv::testkit {
namespace {

using namespace std::chrono_literals;

const std::string kNameQuestion = "Enter the full file name saved by the KW radio prg [name.ext]? ";

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(TerminalProgram, ClearsTheScreenAndLetsTheTerminalEchoReplies) {
  ScratchDir dir;
  PtySession session(dir, {});
  ASSERT_TRUE(session.WaitFor(kNameQuestion)) << session.Output();
  EXPECT_EQ(session.Output().rfind("\x1b[2J\x1b[H", 0), 0u);
  session.Send("none.zzz\r");
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_NE(session.Output().find(kNameQuestion + "none.zzz\r\nFile NONE.ZZZ not found\r\n"),
            std::string::npos)
      << session.Output();
  EXPECT_EQ(Count(session.Output(), "none.zzz"), 1u);
}

TEST(TerminalProgram, CtrlCAtAQuestionBreaksOffTheRun) {
  ScratchDir dir;
  PtySession session(dir, {});
  ASSERT_TRUE(session.WaitFor(kNameQuestion));
  session.Send("abc\x03");
  ASSERT_TRUE(session.WaitFor("Hit any key to return to system")) << session.Output();
  std::this_thread::sleep_for(600ms);
  session.Send("k");
  EXPECT_EQ(session.WaitExit(), 0);
  const std::string& out = session.Output();
  std::size_t brk = out.find("*Break*");
  ASSERT_NE(brk, std::string::npos) << out;
  EXPECT_NE(out.find("*Break*\r\nHit any key to return to system\r\n", brk), std::string::npos) << out;
  EXPECT_TRUE(dir.Names().empty());
}

TEST(TerminalProgram, FailureReportWaitsForOneKeyAndDropsKeysTypedAhead) {
  ScratchDir dir;
  PtySession session(dir, {"bad+name.900"});
  ASSERT_TRUE(session.WaitFor("Bad file name in module ORVANTIK at address 0001:0010\r\n\r\n"
                              "Hit any key to return to system"))
      << session.Output();
  session.Send("x");  // typed during the pause: discarded
  std::this_thread::sleep_for(1000ms);
  EXPECT_EQ(session.WaitExit(100ms), -2) << "the program must still be waiting for a key";
}

// A cursor key at the key wait is one key: none of its escape sequence is
// left behind for the shell to take as typed text.
TEST(TerminalProgram, CursorKeyAtTheKeyWaitLeavesNothingForTheShell) {
  for (const std::string& key : std::vector<std::string>{"\x1b[D", "\x1bOD", "\x1b[3~", "\x1b[1;5C",
                                "\x1b[1;2;3;4;5;6;7;8;9;10;11;12m", "\x1b]11;rgb:0000/0000/0000\x07",
                                "\x1bP1$r0m\x1b\\", "\x1b]52;c;" + std::string(5000, 'A') + "\x07",
                                "\x1b[" + std::string(5000, '1') + "m"}) {
    SCOPED_TRACE(key.substr(1, 20));
    ScratchDir dir;
    PtySession session(dir, {"bad+name.900"});
    ASSERT_TRUE(session.WaitFor("Hit any key to return to system")) << session.Output();
    std::this_thread::sleep_for(400ms);  // past the pause that drops keys typed ahead
    session.Send(key);
    EXPECT_EQ(session.WaitExit(), 255) << session.Output();
    EXPECT_EQ(session.UnreadInput(), "");
  }
}

TEST(TerminalProgram, FailureReportEndsAfterAKey) {
  ScratchDir dir;
  PtySession session(dir, {"bad+name.900"});
  ASSERT_TRUE(session.WaitFor("Hit any key to return to system"));
  std::this_thread::sleep_for(600ms);
  session.Send("Q");
  EXPECT_EQ(session.WaitExit(), 255);
  std::string after = session.Output().substr(session.Output().find("Hit any key"));
  EXPECT_EQ(after, "Hit any key to return to system\r\n") << "the key is read without echo";
}

// A window of the program's own waits for one key after the last line, so
// that a Windows user who double-clicked the program can read it; a
// terminal, which belongs to the shell, never does. After a failure report
// or "*Break*" the report's own key wait is that one wait. Wine's console on
// a pseudo-terminal is a window of the program's own (no Windows shell
// shares it): with the Windows programs (scripts/run-windows-tests) the wait
// is there, with the Linux ones it is not.
TEST(TerminalProgram, OnlyAWindowOfItsOwnWaitsForOneKeyAtTheEnd) {
  const std::vector<std::vector<std::string>> endings = {
      {"--version"}, {"missing.900"}, {"bad+name.900"}, {}};
  for (const std::vector<std::string>& args : endings) {
    const std::string what = args.empty() ? "*Break* at the name question" : args[0];
    ScratchDir dir;
    PtySession session(dir, args);
    const bool reported = what == "bad+name.900" || args.empty();
    if (args.empty()) {
      ASSERT_TRUE(session.WaitFor(kNameQuestion)) << session.Output();
      session.Send("\x03");
    }
    if (reported) {
      ASSERT_TRUE(session.WaitFor("Hit any key to return to system")) << session.Output();
      std::this_thread::sleep_for(600ms);
      session.Send("Q");
    }
    const int exit_code = session.WaitExit();
    EXPECT_EQ(exit_code, what == "bad+name.900" ? 255 : 0) << what;
    EXPECT_EQ(session.WaitedForAKeyAtTheEnd(), DrivesOtherPrograms() && !reported) << what;
    EXPECT_EQ(session.Output().find(kOwnWindowLine), std::string::npos) << session.Output();
  }
}

TEST(TerminalProgram, CtrlDAtAQuestionIsEndOfInput) {
  ScratchDir dir;
  PtySession session(dir, {});
  ASSERT_TRUE(session.WaitFor(kNameQuestion));
  session.Send("\x04");
  ASSERT_TRUE(session.WaitFor("Input past end of file in module ORVANTIK")) << session.Output();
  std::this_thread::sleep_for(600ms);
  session.Send(" ");
  EXPECT_EQ(session.WaitExit(), 255);
}

}  // namespace
}  // namespace orv::testkit
