// The console of an 80-column text screen: what the program prints, how it asks
// and how a reply is cut into its value. All output goes through one ConsoleIo
// so that a run can also be captured in memory (tests, previews).
#pragma once

#include <string>
#include <string_view>

#include "driver/failure.h"

namespace orv {

// Where the screen's bytes go and the replies come from.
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

// Chooses the console for the rest of the run and puts the cursor model in
// column 0. The console does not own it.
void UseConsole(ConsoleIo& io);
ConsoleIo& CurrentConsole();
// The cursor column (0 to 79) as the console model sees it.
int CursorColumn();

inline constexpr int kScreenWidth = 80;
inline constexpr int kZoneWidth = 14;

void ClearScreen();
void PrintLine(std::string_view text);
void PrintText(std::string_view text);
void PrintNumber(double value);  // printed as a single-precision value
void PrintToNextZone(std::string_view text);

std::string AskText(std::string_view prompt);
float AskNumber(std::string_view prompt);

// The number text of a single-precision value: sign position, digits, one blank.
std::string NumberText(float value);

// The longest leading part of a text that reads as a number, in double
// precision; 0 when there is none.
double ReadNumberFromText(std::string_view text);

// Ends the run: prints the failure report and waits for a key. The caller exits 255.
void ReportFailure(const Failure& failure);
// Ctrl+C: "*Break*" and the key wait. The caller exits 0.
void ReportBreak();

}  // namespace orv
