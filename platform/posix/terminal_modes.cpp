#include "platform/posix/terminal_modes.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>

namespace orv::platform {
namespace {

struct termios g_found;
volatile sig_atomic_t g_changed = 0;

extern "C" void RestoreAndEnd(int signal_number) {
  RestoreTerminalModes();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal_number, &fallback, nullptr);
  raise(signal_number);  // delivered when this handler returns
}

extern "C" void RestoreAtExit() { RestoreTerminalModes(); }

}  // namespace

bool ChangeTerminalModes(const struct termios& wanted) {
  if (g_changed == 0) {
    if (tcgetattr(0, &g_found) != 0) return false;
    g_changed = 1;
  }
  return tcsetattr(0, TCSANOW, &wanted) == 0;
}

void RestoreTerminalModes() {
  if (g_changed == 0) return;
  tcsetattr(0, TCSANOW, &g_found);
}

void RestoreTerminalModesOnQuit() {
  struct sigaction action {};
  action.sa_handler = RestoreAndEnd;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGQUIT, SIGABRT}) sigaction(signal_number, &action, nullptr);
  std::atexit(RestoreAtExit);
}

}  // namespace orv::platform
