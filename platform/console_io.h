// Where the screen's bytes go and the replies come from: the terminal of the
// real program (terminal.h), or a console kept in memory (tests, previews).
#pragma once

#include <string>
#include <string_view>

namespace orv::platform {

class ConsoleIo {
 public:
  enum class Reply { kLine, kEnd, kBreak };

  virtual ~ConsoleIo() = default;
  // Raw bytes for the screen, exactly as they are to appear.
  virtual void Write(std::string_view bytes) = 0;
  // Bytes that clear the screen and home the cursor.
  virtual std::string_view ClearSequence() const = 0;
  // Reads one reply line (without its line end). kEnd: no more input;
  // kBreak: the user pressed Ctrl+C while typing.
  virtual Reply ReadLine(std::string& line) = 0;
  // True when the reply typed is not shown by a terminal, so the console
  // writes it itself to keep the transcript whole.
  virtual bool EchoReplies() const = 0;
  // "Hit any key": a short pause, keys typed ahead discarded, one key read.
  // Does nothing where there is no keyboard.
  virtual void WaitForKey() = 0;
};

}  // namespace orv::platform
