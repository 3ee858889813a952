// On a terminal: the reply line edited with the cursor keys, the terminal's
// modes put back on every way the program ends, and no escape sequence sent
// to a terminal that declares it takes none.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "testing/program_runner.h"

namespace orv::testkit {
namespace {

using namespace std::chrono_literals;

const std::string kOffer = "to pick another.? ";
const std::string kNameQuestion = "Enter the full file name saved by the KW radio prg [name.ext]? ";
const std::string kLeft = "\x1b[D", kRight = "\x1b[C", kHome = "\x1b[H", kEnd = "\x1b[F",
                  kDelete = "\x1b[3~", kUp = "\x1b[A", kBackspace = "\x7f";

Bytes Sample() {
  std::ifstream in(std::string(ORVANTIK_SAMPLES_DIR) + "/radio.900", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sample as a plain run with its name on the command line leaves it:
// what a run whose typed reply names it must leave too.
Bytes ConvertedSample() {
  ScratchDir reference;
  reference.Write("RADIO.900", Sample());
  RunProgram(reference, {"RADIO.900"});
  return reference.Read("RADIO.900");
}

std::string Times(int count, const std::string& key) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += key;
  return keys;
}

// Declines the offer of RADIO.900 and types the keys at the name question.
void TypeName(PtySession& session, const std::string& keys) {
  ASSERT_TRUE(session.WaitFor(kOffer)) << session.Output();
  session.Send("n\r");
  ASSERT_TRUE(session.WaitFor(kNameQuestion)) << session.Output();
  session.Send(keys);
}

TEST(LineEditingProgram, CursorKeysEditTheReplyAndNeverBecomePartOfIt) {
  const Bytes converted = ConvertedSample();
  struct Case {
    const char* what;
    std::string keys;
  } cases[] = {
      {"Left", "RADIO900" + Times(3, kLeft) + "." + kEnd + "\r"},
      {"Home and Delete", "XRADIO.900" + kHome + kDelete + "\r"},
      {"Backspace inside", "RADIOO.900" + Times(4, kLeft) + kBackspace + "\r"},
      {"Right", "RAD" + kHome + Times(3, kRight) + "IO.900\r"},
      {"keys of another form", "RADIO900\x1bOD\x1bOD\x1bOD.\x1bOF\x1b[1~\x1b[4~\r"},
      {"keys that edit nothing", "RADIO\x1bOP\x1b[15~\x1b[2~\x1b[5~\x1b[24~.900\r"},
      {"Ctrl+U", "garbage\x15RADIO.900\r"},
      {"a terminal's strings and long sequences",
       "RA\x1b]0;title\x07" "DIO\x1bP1$r0m\x1b\\.9\x1b[1;2;3;4;5;6;7;8;9;10;11;12m00\r"},
      {"a string never ended", "RADIO.900\x1b]0;never ended\r"},
      {"a string of 5,000 bytes (a paste into the clipboard)",
       "\x1b]52;c;" + std::string(5000, 'A') + "\x07" "RADIO.900\r"},
      {"a CSI of 5,000 bytes", "RADIO\x1b[" + std::string(5000, '1') + "m.900\r"},
      {"a long string never ended", "RADIO.900\x1b]" + std::string(5000, 'x') + "\r"},
      {"across the line's wrap", std::string(20, 'X') + "RADIO.900" + kHome + Times(20, kDelete) +
                                     kEnd + "\r"},
      {"wrap, Backspace from the end", "RADIO.900" + std::string(20, 'X') + Times(20, kBackspace) +
                                           "\r"},
      {"Up recalls the reply before", std::string("RADIO.900,x\r") + kUp + Times(2, kBackspace) + "\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.Write("RADIO.900", Sample());
    PtySession session(dir, {});
    TypeName(session, c.keys);
    EXPECT_EQ(session.WaitExit(), 0) << session.Output();
    EXPECT_NE(session.Output().find("Processing data file for TK-431..\r\nProcess Complete\r\n"),
              std::string::npos)
        << session.Output();
    EXPECT_EQ(dir.Read("RADIO.900"), converted);
  }
}

TEST(LineEditingProgram, PlainTypingAndBackspaceShowAsTheTerminalShowsThem) {
  ScratchDir dir;
  dir.Write("RADIO.900", Sample());
  PtySession session(dir, {});
  TypeName(session, "nonx" + kBackspace + "e.zzz\r");
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_NE(session.Output().find(kNameQuestion + "nonx\b \be.zzz\r\nFile NONE.ZZZ not found\r\n"),
            std::string::npos)
      << session.Output();
}

// With the screen going to a file, the reply is typed with the terminal's own
// echo and line editing, so that it is seen where it is typed.
TEST(LineEditingProgram, ScreenInAFileLeavesTheTerminalsOwnEchoAndEditing) {
  constexpr unsigned kLineInput = ICANON | ECHO;
  ScratchDir dir;
  PtySession session(dir, {}, {}, "screen.log");
  auto screen = [&] {
    const Bytes bytes = dir.Read("screen.log");
    return std::string(bytes.begin(), bytes.end());
  };
  for (int wait = 0; wait < 100 && screen().find(kNameQuestion) == std::string::npos; ++wait) {
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_NE(screen().find(kNameQuestion), std::string::npos) << screen();
  EXPECT_EQ(session.LocalModes() & kLineInput, kLineInput);
  session.Send("nonx" + kBackspace + "e.zzz\r");
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(session.Output(), "nonx\b \be.zzz\r\n");
  EXPECT_NE(screen().find(kNameQuestion + "File NONE.ZZZ not found\n"), std::string::npos)
      << screen();
}

// The screen shows exactly the reply: a combining mark goes with its letter
// (Backspace takes both), a wide character takes two columns, and what would
// be invisible is shown escaped.
TEST(LineEditingProgram, MarksAndWideCharactersShowAsTheReplyHoldsThem) {
  const Bytes converted = ConvertedSample();
  struct Case {
    const char* what;
    std::string keys;
    std::string echo;
  } cases[] = {
      {"a letter with a combining mark", "e\xcc\x81" + kBackspace, "e\be\xcc\x81\b \b"},
      {"a wide character", "\xe4\xb8\xad" + kBackspace, "\xe4\xb8\xad\b\b  \b\b"},
      {"a zero-width space", "\xe2\x80\x8b" + kBackspace, "\\xE2\\x80\\x8B\b\b\b\b\b\b\b\b\b\b\b\b"
                                                      "            \b\b\b\b\b\b\b\b\b\b\b\b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.Write("RADIO.900", Sample());
    PtySession session(dir, {});
    TypeName(session, c.keys + "RADIO.900\r");
    EXPECT_EQ(session.WaitExit(), 0) << session.Output();
    EXPECT_NE(session.Output().find(kNameQuestion + c.echo + "RADIO.900\r\n"), std::string::npos)
        << session.Output();
    EXPECT_EQ(dir.Read("RADIO.900"), converted);
  }
}

// A window that changes its width while a reply is typed gets the reply drawn
// again for the new width, from the reply's start on. The program asks the
// terminal where the cursor is: a terminal that does not answer is taken to
// rewrap its lines, one that answers with the column the cursor had keeps
// its rows.
TEST(LineEditingProgram, ResizedWindowGetsTheReplyDrawnAgain) {
  const Bytes converted = ConvertedSample();
  const std::string kWhereIsTheCursor = "\x1b[6n";
  struct Case {
    const char* what;
    std::string typed;
    int columns;
    std::string answer;
    std::string redrawn;
  } cases[] = {
      {"wider, the reply on the question's row", "RADIO", 120, "", "\r\x1b[63C\x1b[JRADIO"},
      {"wider, the reply wrapped before", std::string(20, 'X'), 120, "",
       "\r\x1b[63C\x1b[J" + std::string(20, 'X')},
      {"narrower, the reply wrapped now", std::string(20, 'X'), 70, "",
       "\x1b[1A\r\x1b[63C\x1b[J" + std::string(20, 'X')},
      {"wider, rows kept", std::string(20, 'X'), 120, "\x1b[9;4R",
       "\x1b[1A\r\x1b[63C\x1b[J" + std::string(20, 'X')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.Write("RADIO.900", Sample());
    PtySession session(dir, {});
    TypeName(session, c.typed);
    ASSERT_TRUE(session.WaitFor(kNameQuestion + c.typed)) << session.Output();
    const std::size_t before = session.Output().size();
    session.Resize(c.columns);
    ASSERT_TRUE(session.WaitFor(kNameQuestion + c.typed + kWhereIsTheCursor)) << session.Output();
    if (!c.answer.empty()) session.Send(c.answer);
    ASSERT_TRUE(session.WaitFor(kWhereIsTheCursor + c.redrawn)) << session.Output();
    EXPECT_EQ(session.Output().substr(before), kWhereIsTheCursor + c.redrawn);
    session.Send(kHome + Times(static_cast<int>(c.typed.size()), kDelete) + "RADIO.900\r");
    EXPECT_EQ(session.WaitExit(), 0) << session.Output();
    EXPECT_EQ(dir.Read("RADIO.900"), converted);
  }
}

// Ctrl+Z drops the line typed so far, as the terminal's own line input did:
// after the shell has written below it, nothing left unseen on the screen may
// become part of the reply.
TEST(LineEditingProgram, CtrlZDropsTheLineTypedSoFar) {
  const Bytes converted = ConvertedSample();
  ScratchDir dir;
  dir.Write("RADIO.900", Sample());
  PtySession session(dir, {});
  TypeName(session, "old");
  ASSERT_TRUE(session.WaitFor(kNameQuestion + "old")) << session.Output();
  session.Send("\x1a");
  std::this_thread::sleep_for(200ms);
  session.Send("RADIO.900\r");
  EXPECT_EQ(session.WaitExit(), 0) << session.Output();
  EXPECT_NE(session.Output().find("Processing data file for TK-431..\r\nProcess Complete\r\n"),
            std::string::npos)
      << session.Output();
  EXPECT_EQ(dir.Read("RADIO.900"), converted);
}

// Every way the program ends gives the terminal back its line input and echo.
TEST(LineEditingProgram, TerminalModesArePutBackOnEveryEnd) {
  constexpr unsigned kLineInput = ICANON | ECHO;
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string wait_for;
    int signal_number;  // 0: the keys end the run
    std::string keys;
  } cases[] = {
      {"SIGQUIT at the key wait", {"bad+name.900"}, "Hit any key", SIGQUIT, ""},
      {"SIGTERM at the key wait", {"bad+name.900"}, "Hit any key", SIGTERM, ""},
      {"SIGHUP at the key wait", {"bad+name.900"}, "Hit any key", SIGHUP, ""},
      {"SIGINT at the key wait", {"bad+name.900"}, "Hit any key", SIGINT, ""},
      {"a key at the failure report", {"bad+name.900"}, "Hit any key", 0, "k"},
      {"SIGQUIT at a question", {}, kNameQuestion, SIGQUIT, ""},
      {"SIGTERM at a question", {}, kNameQuestion, SIGTERM, ""},
      {"SIGHUP at a question", {}, kNameQuestion, SIGHUP, ""},
      {"SIGUSR1 at a question", {}, kNameQuestion, SIGUSR1, ""},
      {"SIGALRM at a question", {}, kNameQuestion, SIGALRM, ""},
      {"Ctrl+C at a question", {}, kNameQuestion, 0, "ab\x03"},
      {"a normal end", {}, kNameQuestion, 0, "none.zzz\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    PtySession session(dir, c.args);
    ASSERT_TRUE(session.WaitFor(c.wait_for)) << session.Output();
    std::this_thread::sleep_for(400ms);  // past the key wait's pause
    EXPECT_NE(session.LocalModes() & kLineInput, kLineInput) << "the program set its own modes";
    if (c.signal_number != 0) kill(session.pid(), c.signal_number);
    if (!c.keys.empty()) session.Send(c.keys);
    if (c.keys == "ab\x03") {
      ASSERT_TRUE(session.WaitFor("Hit any key to return to system"));
      std::this_thread::sleep_for(400ms);
      session.Send("k");
    }
    EXPECT_NE(session.WaitExit(), -2) << "the program did not end";
    EXPECT_EQ(session.LocalModes() & kLineInput, kLineInput);
  }
}

// A terminal that takes no escape sequences gets a form feed for the clear
// and still has its reply edited within the line.
TEST(LineEditingProgram, DumbTerminalGetsNoEscapeSequence) {
  struct Case {
    std::vector<std::string> environment;
    bool escapes;
  } cases[] = {
      {{"TERM=dumb"}, false},
      {{"TERM"}, false},
      {{"TERM="}, false},
      {{"TERM=xterm"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment[0]);
    ScratchDir dir;
    dir.Write("RADIO.900", Sample());
    PtySession session(dir, {}, c.environment);
    TypeName(session, "RADIO900" + Times(3, kLeft) + ".\r");
    EXPECT_EQ(session.WaitExit(), 0);
    const std::string& out = session.Output();
    EXPECT_NE(out.find("Process Complete"), std::string::npos) << out;
    if (c.escapes) {
      EXPECT_EQ(out.rfind("\x1b[2J\x1b[H", 0), 0u) << out;
    } else {
      EXPECT_EQ(out.rfind("\f", 0), 0u) << out;
      EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    }
  }
}

}  // namespace
}  // namespace orv::testkit
