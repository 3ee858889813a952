// The console of the real program on Windows, with its standard input and
// output on pipes: bytes as they are (no Ctrl+Z end, no line-end turning),
// lines without their line ends, a form feed for a clear screen.
#include "platform/terminal.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace orv::platform {
namespace {

// Standard input and output replaced by pipes while the object lives.
class PipedStandardHandles {
 public:
  PipedStandardHandles() {
    saved_in_ = GetStdHandle(STD_INPUT_HANDLE);
    saved_out_ = GetStdHandle(STD_OUTPUT_HANDLE);
    EXPECT_TRUE(CreatePipe(&in_read_, &in_write_, nullptr, 0));
    EXPECT_TRUE(CreatePipe(&out_read_, &out_write_, nullptr, 1 << 20));
    SetStdHandle(STD_INPUT_HANDLE, in_read_);
    SetStdHandle(STD_OUTPUT_HANDLE, out_write_);
  }
  ~PipedStandardHandles() {
    SetStdHandle(STD_INPUT_HANDLE, saved_in_);
    SetStdHandle(STD_OUTPUT_HANDLE, saved_out_);
    // The console's reader thread may still wait on the input pipe: its
    // handles stay open, as they would until the program ends.
    CloseInput();
    CloseHandle(out_write_);
    CloseHandle(out_read_);
  }
  void Feed(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      DWORD n = 0;
      if (!WriteFile(in_write_, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &n,
                     nullptr)) {
        return;
      }
      done += n;
    }
  }
  void CloseInput() {
    if (in_write_ != nullptr) CloseHandle(in_write_);
    in_write_ = nullptr;
  }
  // What the console wrote, once its write end is the only one left open.
  std::string Output() {
    CloseHandle(out_write_);
    out_write_ = nullptr;
    std::string text;
    char chunk[4096];
    DWORD n = 0;
    while (ReadFile(out_read_, chunk, sizeof chunk, &n, nullptr) && n > 0) text.append(chunk, n);
    return text;
  }

 private:
  HANDLE saved_in_, saved_out_;
  HANDLE in_read_ = nullptr, in_write_ = nullptr, out_read_ = nullptr, out_write_ = nullptr;
};

std::string RepliesFor(const std::string& input) {
  PipedStandardHandles pipes;
  std::unique_ptr<ConsoleIo> console = MakeStandardConsole();
  std::thread feeder([&] {
    pipes.Feed(input);
    pipes.CloseInput();
  });
  std::string replies, line;
  for (int i = 0; i < 10000; ++i) {
    ConsoleIo::Reply reply = console->ReadLine(line, 0);
    if (reply == ConsoleIo::Reply::kEnd) break;
    replies += reply == ConsoleIo::Reply::kLine ? "[" + line + "]" : "<break>";
  }
  feeder.join();
  if (console->ReadLine(line, 0) != ConsoleIo::Reply::kEnd) replies += "<not at end>";
  if (!console->EchoReplies()) replies += "<no echo>";
  if (console->ScreenIsTerminal()) replies += "<terminal>";
  console->WaitForKey();  // no keyboard: returns at once
  return replies + "|" + std::string(console->ClearSequence());
}

// "[" and count times c: the start of one reply as RepliesFor shows it
// (appended: "[" + a temporary trips a false -Wrestrict of g++ 12 at -O2).
std::string Opened(std::size_t count, char c) { return std::string("[").append(count, c); }

TEST(WindowsStandardConsole, ReadsPipedLinesAsBytes) {
  struct Case {
    std::string input, replies;
  } cases[] = {
      {"", "|\f"},
      {"radio.900\r\n", "[radio.900]|\f"},
      {"first\r\nsecond\n\nlast", "[first][second][][last]|\f"},
      {"a\x1a" "b\n\x1a\n", "[a\x1a" "b][\x1a]|\f"},  // Ctrl+Z ends nothing in a pipe
      {std::string("n\0l\n", 4), std::string("[n\0l]|\f", 7)},
      // Of a long line only what a reply can use is kept, however long it
      // goes on (a chunk at a time).
      {std::string(100000, 'e') + "\r\n" + std::string(70000, 'f'),
       Opened(255, 'e') + "][" + std::string(255, 'f') + "]|\f"},
      {std::string(254, 'b') + "\r\n", Opened(254, 'b') + "]|\f"},
  };
  for (const Case& c : cases) EXPECT_EQ(RepliesFor(c.input), c.replies);

  std::string many, expected;
  for (int i = 0; i < 3000; ++i) {
    many += std::to_string(i) + "\r\n";
    expected.append("[").append(std::to_string(i)).append("]");
  }
  EXPECT_EQ(RepliesFor(many), expected + "|\f");
}

TEST(WindowsStandardConsole, WritesEveryByteUnchanged) {
  PipedStandardHandles pipes;
  std::string text(300000, 'w');
  for (std::size_t i = 0; i < text.size(); i += 97) text[i] = '\n';
  text += "\r\n\x1a\xc3\xa4\f";
  EXPECT_EQ(MakeStandardConsole()->Write(text).kind, WriteResult::Kind::kWritten);
  EXPECT_EQ(pipes.Output(), text);
}

}  // namespace
}  // namespace orv::platform
