#include "platform/own_window.h"

#include <windows.h>

#include "platform/windows/console_window.h"

namespace orv::platform {
namespace windows {
namespace {

bool last_key_waited = false;

// IsWindowVisible is USER32's: looked up only where a console window exists,
// so that the programs import nothing but KERNEL32 and msvcrt.
bool WindowIsVisible(HWND window) {
  HMODULE user32 = LoadLibraryW(L"user32.dll");
  if (user32 == nullptr) return true;  // no window manager to ask: as before
  using IsVisible = BOOL(WINAPI*)(HWND);
  auto is_visible = reinterpret_cast<IsVisible>(
      reinterpret_cast<void*>(GetProcAddress(user32, "IsWindowVisible")));
  return is_visible == nullptr || is_visible(window) != FALSE;
}

bool UnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace

bool ConsoleWindowIsShown() {
  HWND window = GetConsoleWindow();
  if (window == nullptr) return false;
  return UnderWine() || WindowIsVisible(window);
}

void NoteLastKeyWaited() { last_key_waited = true; }

}  // namespace windows

void KeepOwnWindowUntilAKey() {
  if (windows::last_key_waited) return;
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD in_mode = 0, out_mode = 0;
  // Both ends on the console, or nobody would see the line or could answer it.
  if (!GetConsoleMode(in, &in_mode) || !GetConsoleMode(out, &out_mode)) return;
  // A console that a shell (or any other program) shares stays open after
  // this program: only where this process is the console's one is it its own.
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1) return;
  if (!windows::ConsoleWindowIsShown()) return;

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
