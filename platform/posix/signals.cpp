/*
 * Turns SIGINT, SIGTERM and SIGHUP into a stored number that the program polls, so that it stops
 * where it chooses. The handler only stores; TakeStopRequest clears the number and tells an
 * interrupt from a termination, and DieOfHeldSignal ends the process by the signal itself.
 */
#include "platform/signals.h"
#include "platform/posix/stop_signal_set.h"
#include "platform/posix/terminal_modes.h"

#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace orv::platform {
namespace {

// The stop signal caught and not yet taken; a terminating one is not
// overwritten by a later SIGINT.
volatile sig_atomic_t g_held_signal = 0;
// The terminating signal last taken, for DieOfHeldSignal.
int g_taken_terminate = 0;

extern "C" void HoldStopSignal(int signal_number) {
  if (signal_number != SIGINT || g_held_signal == 0) g_held_signal = signal_number;
}

}  // namespace

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = HoldStopSignal;
  // All three are blocked while the handler runs, so no other stop splits its test from its store.
  action.sa_mask = StopSignalSet();
  action.sa_flags = 0;  // no SA_RESTART: a waiting read returns EINTR
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &action, nullptr);

  // A write past the file size limit then fails with EFBIG instead of killing the process.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

bool StopAsked() { return g_held_signal != 0; }

const volatile int* StopAskedFlag() { return &g_held_signal; }

StopRequest TakeStopRequest() {
  if (g_held_signal == 0) return StopRequest::kNone;  // the common case: no system call
  sigset_t stops = StopSignalSet();
  sigset_t before;
  // A signal landing between the read and the reset would be lost; blocked, it stays pending and
  // is held afresh.
  sigprocmask(SIG_BLOCK, &stops, &before);
  int held = g_held_signal;
  g_held_signal = 0;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (held == 0) return StopRequest::kNone;
  if (held == SIGINT) return StopRequest::kInterrupt;
  g_taken_terminate = held;
  return StopRequest::kTerminate;
}

void DieOfHeldSignal() {
  // TakeStopRequest leaves 0 here, so the number it saved decides next, ahead of a held SIGINT.
  int signal_number = g_held_signal != 0 && g_held_signal != SIGINT ? g_held_signal
                      : g_taken_terminate != 0                      ? g_taken_terminate
                      : g_held_signal != 0                          ? g_held_signal
                                                                    : SIGTERM;
  RestoreTerminalModes();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal_number, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
  // Reached only if raise returns; SIGTERM (15) gives 143.
  _exit(128 + signal_number);
}

}  // namespace orv::platform
