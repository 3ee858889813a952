#include "platform/own_window.h"

#include <windows.h>

#include <algorithm>

#include "platform/ascii.h"
#include "platform/windows/console_window.h"
#include "platform/windows/wide.h"

namespace orv::platform {
namespace windows {
namespace {

bool last_key_waited = false;

// IsWindowVisible is USER32's: looked up only where a console window exists,
// so that the programs import nothing but KERNEL32 and msvcrt.
bool WindowIsVisible(HWND window) {
  HMODULE user32 = LoadLibraryExW(L"user32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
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

bool ConsoleIsOwnWindow() {
  DWORD in_mode = 0, out_mode = 0;
  // Both ends on the console, or nobody would see the line or could answer it.
  if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &in_mode) ||
      !GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &out_mode)) {
    return false;
  }
  // A console that a shell (or any other program) shares stays open after
  // this program: only where this process is the console's one is it its own.
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1) return false;
  return windows::ConsoleWindowIsShown();
}

void KeepOwnWindowUntilAKey() {
  if (windows::last_key_waited || !ConsoleIsOwnWindow()) return;
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD in_mode = 0;
  if (!GetConsoleMode(in, &in_mode)) return;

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

std::vector<std::string> OrdinaryFilesHere() {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(L"*", &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  constexpr DWORD kNotOrdinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                                 FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE |
                                 FILE_ATTRIBUTE_REPARSE_POINT;
  do {
    if ((found.dwFileAttributes & kNotOrdinary) == 0) names.push_back(windows::Narrow(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return UpperCased(a) < UpperCased(b);
  });
  return names;
}

}  // namespace orv::platform
