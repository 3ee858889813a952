// The 80-column console: a cursor-column model over one ConsoleIo, the
// questions and their "Redo from start", and the failure report.
#include "runtime/console.h"

#include <string>

#include "platform/ascii.h"
#include "platform/terminal_text.h"
#include "runtime/console_reply.h"
#include "runtime/number_text.h"

namespace orv {
namespace {

using platform::ConsoleIo;

// Every byte for the screen goes out here. A failed write ends the run at
// once (ConsoleLost), before anything else happens. (The data file's changes
// went to the file just before, at the moment before output.)
void Put(ConsoleIo& io, std::string_view bytes) {
  platform::WriteResult result = io.Write(bytes);
  switch (result.kind) {
    case platform::WriteResult::Kind::kWritten: return;
    case platform::WriteResult::Kind::kFailed: throw ConsoleLost{std::move(result.reason), false};
    case platform::WriteResult::Kind::kStopped: throw ConsoleLost{"", true};
  }
}

}  // namespace

void Console::Tell(ConsoleMoment moment) {
  if (hook_) hook_(moment);
}

void Console::BeforeOutput() {
  if (!reporting_) Tell(ConsoleMoment::kBeforeOutput);
}

// Writes text at the cursor. Writing into the last column moves the cursor to
// the start of the next line, as the screen does.
void Console::Emit(std::string_view text) {
  BeforeOutput();
  while (!text.empty()) {
    std::size_t room = static_cast<std::size_t>(kScreenWidth - column_);
    std::size_t line_end = text.find('\n');
    if (line_end != std::string_view::npos && line_end < room) {
      Put(io_, text.substr(0, line_end + 1));
      column_ = 0;
      text.remove_prefix(line_end + 1);
    } else if (text.size() >= room) {
      Put(io_, text.substr(0, room));
      Put(io_, "\n");
      column_ = 0;
      text.remove_prefix(room);
    } else {
      Put(io_, text);
      column_ += static_cast<int>(text.size());
      text = {};
    }
  }
}

// A text that does not fit behind the cursor begins on a new line.
void Console::FitLine(std::size_t length) {
  if (column_ != 0 && length > static_cast<std::size_t>(kScreenWidth - column_)) EndLine();
}

// Shows prompt and "? " and reads one reply line, capped to the longest
// reply taken. The reply line has ended on screen when this returns.
std::string Console::ReadReply(std::string_view prompt) {
  Emit(prompt);
  Emit("? ");
  std::string line;
  switch (io_.ReadLine(line, column_)) {
    case ConsoleIo::Reply::kLine:
      break;
    case ConsoleIo::Reply::kBreak:
      throw BreakRequest{};
    case ConsoleIo::Reply::kEnd:
      // No more input: asking again would repeat the question for ever.
      Fail(kInputPastEnd, place::kConsoleReply);
  }
  Tell(ConsoleMoment::kAfterReply);
  if (line.size() > platform::kLongestReply) line.resize(platform::kLongestReply);
  if (io_.EchoReplies()) {
    Put(io_, platform::ShownForTerminal(line));
    Put(io_, "\n");
  }
  column_ = 0;
  return line;
}

void Console::RedoFromStart(bool overflow) {
  EndLine();
  if (overflow) PrintLine(kOverflow);
  PrintLine("Redo from start");
}

void Console::HitAnyKey() {
  BeforeOutput();
  Put(io_, "\nHit any key to return to system");
  io_.WaitForKey();
  Put(io_, "\n");
  column_ = 0;
}

void Console::ClearScreen() {
  BeforeOutput();
  Put(io_, io_.ClearSequence());
  column_ = 0;
}

void Console::PrintText(std::string_view text) {
  FitLine(text.size());
  Emit(text);
}

void Console::PrintLine(std::string_view text) {
  PrintText(text);
  EndLine();
}

void Console::PrintNumber(double value) { PrintText(NumberText(static_cast<float>(value))); }

void Console::PrintToNextZone(std::string_view text) {
  PrintText(text);
  int next_zone = (column_ / kZoneWidth + 1) * kZoneWidth;
  if (kScreenWidth - next_zone < kZoneWidth) {
    EndLine();
  } else {
    Emit(std::string(static_cast<std::size_t>(next_zone - column_), ' '));
  }
}

std::string Console::AskText(std::string_view prompt) {
  for (;;) {
    std::optional<std::string> item = CutReplyItem(ReadReply(prompt));
    if (item) return *item;
    RedoFromStart(false);
  }
}

float Console::AskNumber(std::string_view prompt) {
  for (;;) {
    std::optional<std::string> item = CutReplyItem(ReadReply(prompt));
    NumberItem number =
        item ? ParseNumberItem(*item) : NumberItem{NumberItem::Kind::kInvalid, 0.0f};
    if (number.kind == NumberItem::Kind::kValue) return number.value;
    RedoFromStart(number.kind == NumberItem::Kind::kTooLarge);
  }
}

void Console::ReportFailure(const Failure& reported) {
  // The run's changes reach the file before the report (what a walk did
  // before damage it found); a failure to write them is what the report then
  // shows, since it came first in the run's order.
  Failure failure = reported;
  try {
    Tell(ConsoleMoment::kBeforeReport);
  } catch (const Failure& earlier) {
    failure = earlier;
  }
  reporting_ = true;
  const std::string report = failure.text + " in module ORVANTIK at address " +
                             Hex(failure.where.module, 4) + ":" + Hex(failure.where.site, 4);
  // Where the screen goes to a file or a pipe, the user may never read it.
  if (!io_.ScreenIsTerminal()) io_.TellError(report);
  if (!failure.aside.empty()) io_.TellError(failure.aside);
  Put(io_, "\n");
  column_ = 0;
  Emit(report);
  EndLine();
  HitAnyKey();
}

void Console::ReportBreak() {
  try {
    Tell(ConsoleMoment::kBeforeReport);
  } catch (const Failure&) {
    // A break has dropped the changes: nothing is left that could fail.
  }
  reporting_ = true;
  PrintText("*Break*");
  HitAnyKey();
}

}  // namespace orv
