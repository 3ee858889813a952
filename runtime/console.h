// The console of an 80-column text screen: what the program prints, how it
// asks and how a reply is cut into its value. It keeps the cursor column over
// one ConsoleIo, so that a run can also be captured in memory (tests, previews).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/console_io.h"
#include "runtime/failure.h"

namespace orv {

inline constexpr int kScreenWidth = 80;
inline constexpr int kZoneWidth = 14;

// The moments around the screen that others must act at (Run uses them to
// make the data file's changes reach the file before anyone can look).
enum class ConsoleMoment {
  kBeforeOutput,  // something is about to be shown, or a reply asked for
  kBeforeReport,  // a failure or break report is about to be shown
  kAfterReply,    // a reply was read: the world may have changed meanwhile
};
// Called at each moment. At kBeforeOutput it may throw a Failure or a
// BreakRequest (the output is then not made); at kBeforeReport a Failure,
// which is then the one reported; at kAfterReply a Failure.
using ConsoleHook = std::function<void(ConsoleMoment)>;

class Console {
 public:
  // The console does not own io; the cursor starts in column 0.
  explicit Console(platform::ConsoleIo& io) : io_(io) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void ClearScreen();
  void PrintLine(std::string_view text);
  void PrintText(std::string_view text);
  void PrintNumber(double value);  // printed as a single-precision value
  void PrintToNextZone(std::string_view text);

  std::string AskText(std::string_view prompt);
  float AskNumber(std::string_view prompt);

  // Ends the run: prints the failure report and waits for a key. The caller exits 255.
  void ReportFailure(const Failure& failure);
  // Ctrl+C: "*Break*" and the key wait. The caller exits 0.
  void ReportBreak();

  void SetHook(ConsoleHook hook) { hook_ = std::move(hook); }

  // The cursor column (0 to 79) as the console model sees it.
  int CursorColumn() const { return column_; }

 private:
  void Emit(std::string_view text);
  void EndLine() { Emit("\n"); }
  void FitLine(std::size_t length);
  std::string ReadReply(std::string_view prompt);
  void RedoFromStart(bool overflow);
  void HitAnyKey();
  void BeforeOutput();
  void Tell(ConsoleMoment moment);

  platform::ConsoleIo& io_;
  int column_ = 0;
  ConsoleHook hook_;
  bool reporting_ = false;  // a report is being shown: no more moments before output
};

}  // namespace orv
