// Where the screen's bytes go and the replies come from: the terminal of the
// real program (terminal.h), or a console kept in memory (tests, previews).
#pragma once

#include <string>
#include <string_view>

namespace orv::platform {

// The longest reply line taken; the rest of a longer line is dropped as it
// comes in.
inline constexpr std::size_t kLongestReply = 255;

// What became of the bytes handed to ConsoleIo::Write.
struct WriteResult {
  enum class Kind {
    kWritten,  // all of them are out
    kFailed,   // the output refused them (a full disk, a pipe with no reader)
    kStopped,  // a stop signal arrived while the output could take nothing
  };
  Kind kind = Kind::kWritten;
  std::string reason;  // for kFailed: the system's words ("No space left on device")
};

// A line as the program tells it on the error stream: its name before it.
inline std::string ErrorStreamLine(std::string_view line) {
  return "orvantik: " + std::string(line) + "\n";
}

class ConsoleIo {
 public:
  enum class Reply { kLine, kEnd, kBreak };

  virtual ~ConsoleIo() = default;
  // Raw bytes for the screen, exactly as they are to appear.
  virtual WriteResult Write(std::string_view bytes) = 0;
  // Bytes that clear the screen and home the cursor (none where the screen
  // cannot take them).
  virtual std::string_view ClearSequence() const = 0;
  // Reads one reply line (without its line end). kEnd: no more input;
  // kBreak: the user pressed Ctrl+C while typing. start_column is where the
  // cursor stands on the screen line when the reply begins.
  virtual Reply ReadLine(std::string& line, int start_column) = 0;
  // True when the reply typed is not shown by a terminal, so the console
  // writes it itself to keep the transcript whole.
  virtual bool EchoReplies() const = 0;
  // True when the screen's text reaches a terminal, where the user reads it;
  // otherwise a failure is also told on the error stream.
  virtual bool ScreenIsTerminal() const = 0;
  // One line for the error stream, the program's name put before it.
  virtual void TellError(std::string_view line) = 0;
  // "Hit any key": a short pause, keys typed ahead discarded, one key read.
  // Does nothing where there is no keyboard, or no screen that asks for it.
  virtual void WaitForKey() = 0;
};

}  // namespace orv::platform
