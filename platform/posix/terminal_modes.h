// The modes of the terminal on standard input, changed for the key wait and
// the reply editor, and put back on every way the program ends: a normal
// end, a failure report, a stop signal, Ctrl+\ and an abort.
#pragma once

#include <termios.h>

namespace orv::platform {

// Sets the modes, keeping the ones found first for RestoreTerminalModes.
bool ChangeTerminalModes(const struct termios& wanted);
// Puts back the modes found before the first change (safe in a signal
// handler; nothing happens when none was changed).
void RestoreTerminalModes();
// Catches SIGQUIT, SIGABRT and the other signals that end a program by
// default (SIGUSR1, SIGALRM, SIGXCPU, ...) so that they restore the modes
// before they end the program as they would have, and Ctrl+Z (SIGTSTP) so that the shell gets
// the modes found and the program its own back when it is continued.
void RestoreTerminalModesOnQuit();
// True once after each Ctrl+Z (SIGTSTP) that the program was stopped by and
// continued from.
bool TakeCtrlZ();
// Catches SIGWINCH (restarting what it interrupts, but for the waits that
// always end at a signal), for the reply editor to draw its line again.
void CatchWindowResize();
// True once after each change of the terminal's size.
bool TakeWindowResize();

}  // namespace orv::platform
