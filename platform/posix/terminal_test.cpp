#include "platform/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/signals.h"
#include "testing/child_process.h"

namespace orv::platform {
namespace {

using testkit::RunInChild;
using testkit::StartChild;
using testkit::WaitForChild;

std::string ReadAll(int fd) {
  std::string text;
  char chunk[4096];
  ssize_t n;
  while ((n = read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(n));
  return text;
}

// Reads every reply the console gives for the piped input, in a child whose
// standard input is that pipe; the replies come back through standard output.
std::string RepliesFor(const std::string& input) {
  int in[2], out[2];
  EXPECT_EQ(pipe(in), 0);
  EXPECT_EQ(pipe(out), 0);
  pid_t pid = StartChild([&] {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    std::unique_ptr<ConsoleIo> console = MakeStandardConsole();
    std::string replies;
    std::string line;
    for (int i = 0; i < 10000; ++i) {
      ConsoleIo::Reply reply = console->ReadLine(line, 0);
      if (reply == ConsoleIo::Reply::kEnd) break;
      replies += reply == ConsoleIo::Reply::kLine ? "[" + line + "]" : "<break>";
    }
    if (console->ReadLine(line, 0) != ConsoleIo::Reply::kEnd) replies += "<not at end>";
    if (!console->EchoReplies()) replies += "<no echo>";
    console->WaitForKey();  // no keyboard: returns at once
    console->Write(replies + "|" + std::string(console->ClearSequence()));
    return 0;
  });
  close(in[0]);
  close(out[1]);
  std::thread feeder([&] {
    EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(in[1]);
  });
  std::string replies = ReadAll(out[0]);
  feeder.join();
  close(out[0]);
  testkit::ChildEnd end = WaitForChild(pid);
  EXPECT_EQ(end.code, 0);
  return replies;
}

// "[" and count times c: the start of one reply as RepliesFor shows it
// (appended: "[" + a temporary trips a false -Wrestrict of g++ 12 at -O2).
std::string Opened(std::size_t count, char c) { return std::string("[").append(count, c); }

TEST(StandardConsole, ReadsPipedLinesWithoutTheirLineEnds) {
  struct Case {
    std::string input, replies;
  } cases[] = {
      {"", "|\f"},
      {"radio.900\n", "[radio.900]|\f"},
      {"first\r\nsecond\n\nlast", "[first][second][][last]|\f"},
      {"a\rb\r\n\r\n", "[a\rb][]|\f"},
      {" y \n", "[ y ]|\f"},
      // Of a long line only what a reply can use is kept; a carriage return
      // counts as the line end only where the line ends.
      {std::string(1000, 'a') + "\nnext\n", Opened(255, 'a') + "][next]|\f"},
      {std::string(254, 'b') + "\r\n", Opened(254, 'b') + "]|\f"},
      {std::string(255, 'c') + "\r\n", Opened(255, 'c') + "]|\f"},
      {std::string(300, 'd') + "\r", Opened(255, 'd') + "]|\f"},
      {std::string(100000, 'e') + "\n" + std::string(70000, 'f'),
       Opened(255, 'e') + "][" + std::string(255, 'f') + "]|\f"},
  };
  for (const Case& c : cases) EXPECT_EQ(RepliesFor(c.input), c.replies);

  std::string many, expected;
  for (int i = 0; i < 3000; ++i) {
    many += std::to_string(i) + "\n";
    expected.append("[").append(std::to_string(i)).append("]");
  }
  EXPECT_EQ(RepliesFor(many), expected + "|\f");
}

TEST(StandardConsole, WritesEveryByteThroughAFullPipe) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  std::string text(300000, 'w');
  for (std::size_t i = 0; i < text.size(); i += 97) text[i] = '\n';
  pid_t pid = StartChild([&] {
    dup2(out[1], 1);
    close(out[0]);
    MakeStandardConsole()->Write(text);
    return 0;
  });
  close(out[1]);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(ReadAll(out[0]), text);
  close(out[0]);
  EXPECT_EQ(WaitForChild(pid).code, 0);
}

// The child waits for a reply on a pipe that stays silent, and is poked with
// the signal until it has ended.
testkit::ChildEnd SignalWhileWaitingForAReply(int signal_number) {
  int in[2];
  EXPECT_EQ(pipe(in), 0);
  testkit::ChildEnd end = RunInChild(
      [&] {
        InstallStopSignals();
        dup2(in[0], 0);
        std::unique_ptr<ConsoleIo> console = MakeStandardConsole();
        std::string line;
        return console->ReadLine(line, 0) == ConsoleIo::Reply::kBreak ? 0 : 2;
      },
      signal_number);
  close(in[0]);
  close(in[1]);
  return end;
}

TEST(StandardConsole, CtrlCWhileWaitingIsABreakAndTerminationEndsTheRun) {
  testkit::ChildEnd interrupted = SignalWhileWaitingForAReply(SIGINT);
  EXPECT_TRUE(interrupted.exited);
  EXPECT_EQ(interrupted.code, 0);
  testkit::ChildEnd terminated = SignalWhileWaitingForAReply(SIGTERM);
  EXPECT_FALSE(terminated.exited);
  EXPECT_EQ(terminated.signal, SIGTERM);
}

TEST(StandardConsole, StopHeldFromEarlierTakesEffectAtTheQuestion) {
  testkit::ChildEnd end = RunInChild([] {
    InstallStopSignals();
    int in[2];
    if (pipe(in) != 0 || write(in[1], "typed\n", 6) != 6) return 3;
    dup2(in[0], 0);
    raise(SIGINT);
    std::unique_ptr<ConsoleIo> console = MakeStandardConsole();
    std::string line;
    if (console->ReadLine(line, 0) != ConsoleIo::Reply::kBreak) return 2;
    return console->ReadLine(line, 0) == ConsoleIo::Reply::kLine && line == "typed" ? 0 : 4;
  });
  EXPECT_EQ(end.code, 0);
}

// On a terminal: keys typed ahead of the key wait are discarded, the key
// itself is read without waiting for Enter, and line input is restored.
TEST(StandardConsole, KeyWaitOnATerminalDiscardsTypedAheadKeys) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    GTEST_SKIP() << "no pseudo-terminal here";
  }
  std::string slave_name = ptsname(master);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = StartChild([&] {
    setsid();
    int slave = open(slave_name.c_str(), O_RDWR);
    if (slave < 0) return 3;
    dup2(slave, 0);
    dup2(slave, 1);
    setenv("TERM", "xterm", 1);
    std::unique_ptr<ConsoleIo> console = MakeStandardConsole();
    if (console->EchoReplies()) return 4;
    if (console->ClearSequence() != "\x1b[2J\x1b[H") return 5;
    if (write(ready[1], "r", 1) != 1) return 6;
    console->WaitForKey();
    struct termios now;
    tcgetattr(0, &now);
    if ((now.c_lflag & ICANON) == 0 || (now.c_lflag & ECHO) == 0) return 7;
    std::string line;
    if (console->ReadLine(line, 0) != ConsoleIo::Reply::kLine) return 8;
    return line == "after" ? 0 : 9;
  });
  close(ready[1]);
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  ASSERT_EQ(write(master, "ahead", 5), 5);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  ASSERT_EQ(write(master, "k", 1), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(write(master, "after\n", 6), 6);
  std::thread drain([master] {  // the terminal's echo must go somewhere
    char echo[256];
    pollfd p{master, POLLIN, 0};
    while (poll(&p, 1, 1000) > 0 && read(master, echo, sizeof echo) > 0) {
    }
  });
  testkit::ChildEnd end = WaitForChild(pid);
  drain.join();
  close(master);
  EXPECT_EQ(end.code, 0);
}

}  // namespace
}  // namespace orv::platform
