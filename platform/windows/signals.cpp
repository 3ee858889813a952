// Stops on Windows come as console control events, on a thread of their own:
// Ctrl+C and Ctrl+Break (one key to DOS) are held as an interrupt; closing the
// console, logging off and shutting down as a termination, taken at the next
// safe point like SIGTERM elsewhere.
#include "platform/signals.h"

#include <windows.h>

#include <atomic>

#include "platform/windows/stop_event.h"

namespace orv::platform {
namespace {

enum Held : int { kNothing = 0, kInterruptHeld = 1, kTerminateHeld = 2 };

std::atomic<int> g_held{kNothing};
// Non-zero from the moment a stop is held until it is taken (now and then a
// moment longer), for the check between entries that costs no call.
volatile int g_asked = 0;

HANDLE MakeStopEvent() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

BOOL WINAPI HoldConsoleEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    int nothing = kNothing;
    g_held.compare_exchange_strong(nothing, kInterruptHeld);  // a termination stays
    g_asked = 1;
    SetEvent(windows::StopEvent());
    return TRUE;
  }
  g_held = kTerminateHeld;
  g_asked = 1;
  SetEvent(windows::StopEvent());
  // The system ends the process when this returns (or after a few seconds):
  // give the main thread that time to finish the entry and end the run itself.
  Sleep(4000);
  return TRUE;
}

}  // namespace

namespace windows {

HANDLE StopEvent() {
  static HANDLE event = MakeStopEvent();
  return event;
}

}  // namespace windows

void InstallStopSignals() {
  windows::StopEvent();
  SetConsoleCtrlHandler(HoldConsoleEvent, TRUE);
}

StopRequest TakeStopRequest() {
  if (g_held.load() == kNothing) return StopRequest::kNone;  // the common case: no system call
  g_asked = 0;  // before the take: a stop arriving meanwhile sets it again
  const int held = g_held.exchange(kNothing);
  if (held == kNothing) return StopRequest::kNone;
  if (held == kInterruptHeld) return StopRequest::kInterrupt;
  return StopRequest::kTerminate;
}

bool StopAsked() { return g_held.load() != kNothing; }

const volatile int* StopAskedFlag() { return &g_asked; }

void DieOfHeldSignal() {
  // What Windows gives a console program that a control event ended.
  ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

}  // namespace orv::platform
