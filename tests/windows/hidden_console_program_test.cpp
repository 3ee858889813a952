// orvantik.exe and orvantik-view.exe started with a console that has no
// window (CREATE_NO_WINDOW, as a scheduled task or a front end that hides the
// window starts them): no key wait, since nobody can see the question or
// answer it. The run ends by itself at the end of a conversion, after a
// failure report, after "*Break*" and after a preview, with and without NULL
// standard handles.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/kpg16d_file.h"
#include "tests/windows/windows_files.h"

namespace orv::testkit {
namespace {

// The text of the child's screen so far, read through its console.
std::wstring Screen() {
  HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
  std::wstring text(80 * 50, L' ');
  DWORD read = 0;
  ReadConsoleOutputCharacterW(out, text.data(), static_cast<DWORD>(text.size()), COORD{0, 0}, &read);
  CloseHandle(out);
  text.resize(read);
  return text;
}

// Once the child's console shows question, types Ctrl+C into it (as a key,
// which the console turns into the Ctrl+C event). False when the question
// never came.
bool CtrlCAt(DWORD child, const std::wstring& question) {
  FreeConsole();
  bool typed = false;
  for (int tries = 0; tries < 100 && !typed; ++tries) {
    Sleep(100);
    if (!AttachConsole(child)) continue;
    if (Screen().find(question) != std::wstring::npos) {
      // Only the child takes the event (this process leaves the console
      // before it takes Ctrl+C again).
      SetConsoleCtrlHandler(nullptr, TRUE);
      HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
      INPUT_RECORD keys[2]{};
      for (int i = 0; i < 2; ++i) {
        keys[i].EventType = KEY_EVENT;
        keys[i].Event.KeyEvent.bKeyDown = i == 0;
        keys[i].Event.KeyEvent.wRepeatCount = 1;
        keys[i].Event.KeyEvent.wVirtualKeyCode = 'C';
        keys[i].Event.KeyEvent.uChar.UnicodeChar = 3;
        keys[i].Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
      }
      DWORD written = 0;
      typed = WriteConsoleInputW(in, keys, 2, &written) && written == 2;
      CloseHandle(in);
    }
    FreeConsole();
  }
  // A child inherits the ignoring of Ctrl+C: the next one must not.
  SetConsoleCtrlHandler(nullptr, FALSE);
  return typed;
}

struct Ending {
  DWORD exit_code = 0xFFFFFFFF;
  bool ended = false;
};

// The program (orvantik.exe, orvantik-view.exe) run in folder with a console
// of its own that has no window; null_handles: the standard handles given
// as NULL. break_at: a question at which Ctrl+C is typed.
Ending RunWithoutAWindow(const std::wstring& name, const std::wstring& folder,
                         const std::wstring& arguments, bool null_handles,
                         const std::wstring& break_at) {
  const std::wstring program = BesideThisProgram(name);
  std::wstring command = L"\"" + program + L"\"" + arguments;
  STARTUPINFOW start{};
  start.cb = sizeof start;
  if (null_handles) start.dwFlags = STARTF_USESTDHANDLES;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                      nullptr, folder.c_str(), &start, &process)) {
    ADD_FAILURE() << "CreateProcess failed: " << GetLastError();
    return {};
  }
  CloseHandle(process.hThread);
  if (!break_at.empty()) {
    EXPECT_TRUE(CtrlCAt(process.dwProcessId, break_at)) << "no question";
  }
  Ending ending;
  ending.ended = WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0;
  if (!ending.ended) TerminateProcess(process.hProcess, 1);
  WaitForSingleObject(process.hProcess, 5000);
  GetExitCodeProcess(process.hProcess, &ending.exit_code);
  CloseHandle(process.hProcess);
  return ending;
}

TEST(WindowsHiddenConsole, NoKeyWaitWhereNoWindowShowsTheConsole) {
  const auto [before, after] = OneMovingTk431();
  struct Case {
    const char* what;
    std::wstring program;
    std::wstring arguments;
    std::wstring break_at;
    DWORD exit_code;
    Bytes radio_after;
  } cases[] = {
      {"the end of a conversion", L"orvantik.exe", L" RADIO.900", L"", 0, after},
      {"a failure report", L"orvantik.exe", L" BAD+NAME.900", L"", 255, before},
      {"*Break* at the offer", L"orvantik.exe", L"", L"Hit Enter or Y", 0, before},
      // A file dropped on the viewer, which waits in a window of its own.
      {"a preview", L"orvantik-view.exe", L" RADIO.900", L"", 0, before},
  };
  for (const bool null_handles : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (null_handles ? ", NULL standard handles" : ""));
      const std::wstring folder = NewFolder(L"hidden");
      const std::wstring radio = folder + L"\\RADIO.900";
      WriteAll(radio, Text(before));
      // With NULL handles Windows gives the program no console to read,
      // where wine gives it its new console's: the break needs the console.
      const Ending ending =
          RunWithoutAWindow(c.program, folder, c.arguments, null_handles, c.break_at);
      EXPECT_TRUE(ending.ended) << "the program waited for a key nobody can see";
      if (ending.ended && (c.break_at.empty() || !null_handles)) {
        EXPECT_EQ(ending.exit_code, c.exit_code);
      }
      EXPECT_EQ(ReadAll(radio), Text(c.radio_after));
      DeleteFileW(radio.c_str());
      RemoveDirectoryW(folder.c_str());
    }
  }
}

}  // namespace
}  // namespace orv::testkit
