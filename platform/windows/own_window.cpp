#include "platform/own_window.h"

#include <windows.h>

namespace orv::platform {

void KeepOwnWindowUntilAKey() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD in_mode = 0, out_mode = 0;
  // Both ends on the console, or nobody would see the line or could answer it.
  if (!GetConsoleMode(in, &in_mode) || !GetConsoleMode(out, &out_mode)) return;
  // A console that a shell (or any other program) shares stays open after
  // this program: only where this process is the console's one is it its own.
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1) return;

  // Keys typed before the line is shown are not the answer; Ctrl+C counts as
  // a key.
  FlushConsoleInputBuffer(in);
  SetConsoleMode(in, in_mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                   ENABLE_PROCESSED_INPUT));
  static constexpr char kLine[] = "\r\nPress any key to close this window.";
  DWORD written = 0;
  WriteFile(out, kLine, sizeof kLine - 1, &written, nullptr);
  for (;;) {
    INPUT_RECORD record;
    DWORD read = 0;
    if (!ReadConsoleInputW(in, &record, 1, &read) || read == 0) break;  // the console is gone
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) break;
  }
  SetConsoleMode(in, in_mode);
}

}  // namespace orv::platform
