// The console window a program opened for itself. A Windows user who starts
// orvantik.exe by a double click, or by dropping a data file on it, gets a
// console window of the program's own, which closes the moment the program
// ends: before the completion line can be read.
#pragma once

namespace orv::platform {

// Called as the program ends, on every ending: when the console is the
// program's own (no shell or other program shares it), shows "Press any key
// to close this window." and waits for a key. Elsewhere, and on POSIX
// systems, where a terminal outlives the program, it does nothing.
void KeepOwnWindowUntilAKey();

}  // namespace orv::platform
