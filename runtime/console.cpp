// The 80-column console: a cursor-column model over one ConsoleIo, the
// questions and their "Redo from start", and the failure report.
#include "runtime/console.h"
#include "runtime/number_text.h"

#include <cstdio>
#include <string>

#include "platform/terminal_text.h"
#include "runtime/console_reply.h"

namespace orv {
namespace {

ConsoleIo* g_io = nullptr;
int g_column = 0;

ConsoleIo& Io() {
  // Output before a console was chosen is a program fault, not a user's one.
  if (g_io == nullptr) Fail(kDeviceIoError, place::kConsoleOutput);
  return *g_io;
}

// Every byte for the screen goes out here. A failed write ends the run at
// once (ConsoleLost), before anything else happens: a data file write held
// until the next output is dropped with it, never written.
void Put(ConsoleIo& io, std::string_view bytes) {
  platform::WriteResult result = io.Write(bytes);
  switch (result.kind) {
    case platform::WriteResult::Kind::kWritten: return;
    case platform::WriteResult::Kind::kFailed: throw ConsoleLost{std::move(result.reason), false};
    case platform::WriteResult::Kind::kStopped: throw ConsoleLost{"", true};
  }
}

// Writes text at the cursor. Writing into the last column moves the cursor to
// the start of the next line, as the screen does.
void Emit(std::string_view text) {
  ConsoleIo& io = Io();
  while (!text.empty()) {
    std::size_t room = static_cast<std::size_t>(kScreenWidth - g_column);
    std::size_t line_end = text.find('\n');
    if (line_end != std::string_view::npos && line_end < room) {
      Put(io, text.substr(0, line_end + 1));
      g_column = 0;
      text.remove_prefix(line_end + 1);
    } else if (text.size() >= room) {
      Put(io, text.substr(0, room));
      Put(io, "\n");
      g_column = 0;
      text.remove_prefix(room);
    } else {
      Put(io, text);
      g_column += static_cast<int>(text.size());
      text = {};
    }
  }
}

void EndLine() { Emit("\n"); }

// A text that does not fit behind the cursor begins on a new line.
void FitLine(std::size_t length) {
  if (g_column != 0 && length > static_cast<std::size_t>(kScreenWidth - g_column)) EndLine();
}

// Shows prompt and "? " and reads one reply line, capped to the longest
// reply taken. The reply line has ended on screen when this returns.
std::string ReadReply(std::string_view prompt) {
  Emit(prompt);
  Emit("? ");
  ConsoleIo& io = Io();
  std::string line;
  switch (io.ReadLine(line, g_column)) {
    case ConsoleIo::Reply::kLine:
      break;
    case ConsoleIo::Reply::kBreak:
      throw BreakRequest{};
    case ConsoleIo::Reply::kEnd:
      // No more input: asking again would repeat the question for ever.
      Fail(kInputPastEnd, place::kConsoleReply);
  }
  if (line.size() > kMaxReplyLength) line.resize(kMaxReplyLength);
  if (io.EchoReplies()) {
    Put(io, platform::ShownForTerminal(line));
    Put(io, "\n");
  }
  g_column = 0;
  return line;
}

void RedoFromStart(bool overflow) {
  EndLine();
  if (overflow) PrintLine(kOverflow);
  PrintLine("Redo from start");
}

void HitAnyKey() {
  ConsoleIo& io = Io();
  Put(io, "\nHit any key to return to system");
  io.WaitForKey();
  Put(io, "\n");
  g_column = 0;
}

std::string Hex4(unsigned value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", value & 0xFFFFu);
  return buf;
}

}  // namespace

void UseConsole(ConsoleIo& io) {
  g_io = &io;
  g_column = 0;
}

ConsoleIo& CurrentConsole() { return Io(); }

int CursorColumn() { return g_column; }

void ClearScreen() {
  ConsoleIo& io = Io();
  Put(io, io.ClearSequence());
  g_column = 0;
}

void PrintText(std::string_view text) {
  FitLine(text.size());
  Emit(text);
}

void PrintLine(std::string_view text) {
  PrintText(text);
  EndLine();
}

void PrintNumber(double value) { PrintText(NumberText(static_cast<float>(value))); }

void PrintToNextZone(std::string_view text) {
  PrintText(text);
  int next_zone = (g_column / kZoneWidth + 1) * kZoneWidth;
  if (kScreenWidth - next_zone < kZoneWidth) {
    EndLine();
  } else {
    Emit(std::string(static_cast<std::size_t>(next_zone - g_column), ' '));
  }
}

std::string AskText(std::string_view prompt) {
  for (;;) {
    std::optional<std::string> item = CutReplyItem(ReadReply(prompt));
    if (item) return *item;
    RedoFromStart(false);
  }
}

float AskNumber(std::string_view prompt) {
  for (;;) {
    std::optional<std::string> item = CutReplyItem(ReadReply(prompt));
    NumberItem number =
        item ? ParseNumberItem(*item) : NumberItem{NumberItem::Kind::kInvalid, 0.0f};
    if (number.kind == NumberItem::Kind::kValue) return number.value;
    RedoFromStart(number.kind == NumberItem::Kind::kOverflow);
  }
}

void ReportFailure(const Failure& failure) {
  const std::string report = failure.text + " in module ORVANTIK at address " +
                             Hex4(failure.where.module) + ":" + Hex4(failure.where.site);
  ConsoleIo& io = Io();
  // Where the screen goes to a file or a pipe, the user may never read it.
  if (!io.ScreenIsTerminal()) io.TellError(report);
  Put(io, "\n");
  g_column = 0;
  Emit(report);
  EndLine();
  HitAnyKey();
}

void ReportBreak() {
  PrintText("*Break*");
  HitAnyKey();
}

}  // namespace orv
