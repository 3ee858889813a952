#include "platform/posix/terminal_modes.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>

namespace orv::platform {
namespace {

struct termios g_found;   // as the terminal was before the first change
struct termios g_wanted;  // as the program set it last
volatile sig_atomic_t g_changed = 0;  // g_found holds the modes found
volatile sig_atomic_t g_ours = 0;     // the program's modes are in force
volatile sig_atomic_t g_stopped = 0;  // Ctrl+Z came since TakeCtrlZ last looked
volatile sig_atomic_t g_resized = 0;  // SIGWINCH came since TakeWindowResize last looked

void Catch(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

// Catches the signal unless whoever started the program had it ignored.
void CatchUnlessIgnored(int signal_number, void (*handler)(int)) {
  struct sigaction now {};
  sigaction(signal_number, nullptr, &now);
  if (now.sa_handler != SIG_IGN) Catch(signal_number, handler);
}

extern "C" void RestoreAndEnd(int signal_number) {
  RestoreTerminalModes();
  Catch(signal_number, SIG_DFL);
  raise(signal_number);  // delivered when this handler returns
}

// Ctrl+Z: the shell gets the terminal as it was found, and the program its
// own modes back when it goes on.
extern "C" void RestoreAndStop(int signal_number) {
  const int saved_errno = errno;
  const bool ours = g_ours != 0;
  RestoreTerminalModes();
  Catch(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);  // stopped here until SIGCONT
  Catch(signal_number, RestoreAndStop);
  g_stopped = 1;
  if (ours) {
    tcsetattr(0, TCSANOW, &g_wanted);
    g_ours = 1;
  }
  errno = saved_errno;
}

// Going on after a stop that could not be caught (SIGSTOP): the modes the
// shell set meanwhile are replaced by the program's own.
extern "C" void ReapplyOnContinue(int) {
  const int saved_errno = errno;
  if (g_ours != 0) tcsetattr(0, TCSANOW, &g_wanted);
  errno = saved_errno;
}

extern "C" void RestoreAtExit() { RestoreTerminalModes(); }

extern "C" void NoteResize(int) { g_resized = 1; }

}  // namespace

bool ChangeTerminalModes(const struct termios& wanted) {
  if (g_changed == 0) {
    if (tcgetattr(0, &g_found) != 0) return false;
    g_changed = 1;
  }
  g_wanted = wanted;
  if (tcsetattr(0, TCSANOW, &wanted) != 0) return false;
  g_ours = 1;
  return true;
}

void RestoreTerminalModes() {
  if (g_changed == 0) return;
  g_ours = 0;
  tcsetattr(0, TCSANOW, &g_found);
}

bool TakeCtrlZ() {
  if (g_stopped == 0) return false;
  g_stopped = 0;
  return true;
}

void CatchWindowResize() {
  struct sigaction action {};
  action.sa_handler = NoteResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, nullptr);
}

bool TakeWindowResize() {
  if (g_resized == 0) return false;
  g_resized = 0;
  return true;
}

void RestoreTerminalModesOnQuit() {
  // Every other signal that ends the program by default and can come from
  // outside (kill, a timer, a CPU limit); faults are left to their default
  // (and to a sanitizer's report).
  for (int signal_number :
       {SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO}) {
    CatchUnlessIgnored(signal_number, RestoreAndEnd);
  }
  CatchUnlessIgnored(SIGTSTP, RestoreAndStop);
  Catch(SIGCONT, ReapplyOnContinue);
  std::atexit(RestoreAtExit);
}

}  // namespace orv::platform
