// The console window a program opened for itself. A Windows user who starts
// orvantik.exe or orvantik-view.exe by a double click, or by dropping a data
// file on it, gets a console window of the program's own, which closes the
// moment the program ends: before the last line can be read.
#pragma once

#include <string>
#include <vector>

namespace orv::platform {

// True when the console is the program's own: both ends on it, no shell or
// other program shares it, and its window is shown (a console without a
// window, or a hidden one, has nobody to read it). Never on POSIX systems,
// where a terminal belongs to the shell that started the program.
bool ConsoleIsOwnWindow();

// Called as the program ends, on every ending: in a console window of the
// program's own (ConsoleIsOwnWindow), shows "Press any key to close this
// window." and waits for a key, unless the run already ended with a key wait
// of its own (a failure report's, or the one after "*Break*"). Elsewhere it
// does nothing.
void KeepOwnWindowUntilAKey();

// The names of the ordinary files of the current folder (no folder, no
// hidden or system file, no link), sorted ignoring case: what a program
// double-clicked in a folder looks through.
std::vector<std::string> OrdinaryFilesHere();

}  // namespace orv::platform
