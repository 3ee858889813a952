// The console of an 80-column text screen: what the program prints, how it asks
// and how a reply is cut into its value. All output goes through one ConsoleIo
// so that a run can also be captured in memory (tests, previews).
#pragma once

#include <string>
#include <string_view>

#include "platform/console_io.h"
#include "runtime/failure.h"

namespace orv {

using platform::ConsoleIo;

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

// Ends the run: prints the failure report and waits for a key. The caller exits 255.
void ReportFailure(const Failure& failure);
// Ctrl+C: "*Break*" and the key wait. The caller exits 0.
void ReportBreak();

}  // namespace orv
