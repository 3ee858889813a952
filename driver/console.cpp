// First cut of the console; exact rules follow.
#include "driver/console.h"

#include <cstdio>
#include <cstdlib>

namespace orv {
namespace {
// Null until UseConsole is called, which has to come before the other calls here.
ConsoleIo* g_io = nullptr;
int g_column = 0;

// Writes one character at a time to follow the cursor. Reaching kScreenWidth breaks the line, so
// g_column stays below that width.
void Emit(std::string_view text) {
  for (char c : text) {
    g_io->Write(std::string_view(&c, 1));
    if (c == '\n') {
      g_column = 0;
    } else if (++g_column >= kScreenWidth) {
      g_io->Write("\n");
      g_column = 0;
    }
  }
}
}  // namespace

void UseConsole(ConsoleIo& io) { g_io = &io; g_column = 0; }
ConsoleIo& CurrentConsole() { return *g_io; }
int CursorColumn() { return g_column; }

void ClearScreen() { g_io->Write(g_io->ClearSequence()); g_column = 0; }
// Text too long for the rest of the line starts on a new one; at column 0 Emit wraps it.
void PrintText(std::string_view text) {
  if (g_column != 0 && static_cast<int>(text.size()) > kScreenWidth - g_column) Emit("\n");
  Emit(text);
}
void PrintLine(std::string_view text) { PrintText(text); Emit("\n"); }
void PrintNumber(double value) { PrintText(NumberText(static_cast<float>(value))); }
void PrintToNextZone(std::string_view text) {
  PrintText(text);
  // Text that ends on a zone boundary still moves on by a full zone. With no full zone left, the
  // next line is used.
  int next = (g_column / kZoneWidth + 1) * kZoneWidth;
  if (kScreenWidth - next < kZoneWidth) Emit("\n"); else Emit(std::string(next - g_column, ' '));
}

std::string AskText(std::string_view prompt) {
  Emit(prompt); Emit("? ");
  std::string line;
  ConsoleIo::Reply r = g_io->ReadLine(line);
  if (r == ConsoleIo::Reply::kEnd) Fail(kInputPastEnd, place::kConsoleReply);
  if (r == ConsoleIo::Reply::kBreak) throw BreakRequest{};
  if (g_io->EchoReplies()) { g_io->Write(line); g_io->Write("\n"); }
  g_column = 0;
  return line;
}
float AskNumber(std::string_view prompt) {
  return static_cast<float>(ReadNumberFromText(AskText(prompt)));
}

// A blank takes the place of a plus sign: 1 gives " 1 " and -1 gives "-1 ".
std::string NumberText(float value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%.7G ", value < 0 ? "" : " ", static_cast<double>(value));
  return buf;
}

// strtod gives 0 for text that starts with no number. The copy supplies the ending null that it
// needs.
double ReadNumberFromText(std::string_view text) {
  return std::strtod(std::string(text).c_str(), nullptr);
}

// Writes directly to g_io, so a long message is not wrapped and the column is set back by hand.
void ReportFailure(const Failure& failure) {
  char where[16];
  std::snprintf(where, sizeof where, "%04X:%04X", failure.where.module, failure.where.site);
  g_io->Write("\n" + failure.text + " in module ORVANTIK at address " + where + "\n");
  g_io->Write("\nHit any key to return to system");
  g_io->WaitForKey();
  g_io->Write("\n");
  g_column = 0;
}
void ReportBreak() {
  PrintText("*Break*");
  g_io->Write("\nHit any key to return to system");
  g_io->WaitForKey();
  g_io->Write("\n");
  g_column = 0;
}

}  // namespace orv
