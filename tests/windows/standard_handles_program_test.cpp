// orvantik.exe started by a Windows program without any standard handle (as
// a service or a scheduled task may start it): input is at its end at once,
// so the run ends as on Linux with all three descriptors closed.
//
// Under wine this cannot be arranged from a Linux shell: wine takes the
// descriptors 0, 1 and 2 left closed for its own (the current folder, its
// server's socket and pipe) before the program runs, and hands them over as
// the standard handles; the screen's text then goes into wine's own socket,
// and wine ends the process with status 0. Started here by CreateProcess
// with no handles, the program sees what Windows gives it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/kpg16d_file.h"
#include "tests/windows/windows_files.h"

namespace orv::testkit {
namespace {

std::vector<std::wstring> Names(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// The exit code of orvantik.exe run in folder with no standard handle and no
// console.
DWORD RunWithoutHandles(const std::wstring& folder, const std::wstring& arguments) {
  const std::wstring program = BesideThisProgram(L"orvantik.exe");
  std::wstring command = L"\"" + program + L"\"" + arguments;
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = nullptr;
  start.hStdOutput = nullptr;
  start.hStdError = nullptr;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS,
                      nullptr, folder.c_str(), &start, &process)) {
    ADD_FAILURE() << "CreateProcess failed: " << GetLastError();
    return 0xFFFFFFFF;
  }
  CloseHandle(process.hThread);
  if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    ADD_FAILURE() << "orvantik.exe did not end";
  }
  DWORD code = 0xFFFFFFFF;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  return code;
}

TEST(WindowsStandardHandles, NoHandleAtAllRunsAsOnLinuxWithAllThreeDescriptorsClosed) {
  const auto [before, after] = OneMovingTk431();
  struct Case {
    const char* what;
    bool with_file;
    std::wstring arguments;
    DWORD exit_code;
    Bytes radio_after;
  } cases[] = {
      // "Input past end of file", a failure report.
      {"the offer of RADIO.900", true, L"", 255, before},
      {"the name question", false, L"", 255, {}},
      // The screen goes nowhere; the run goes on without it.
      {"RADIO.900 named", true, L" RADIO.900", 0, after},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring folder = NewFolder(L"handles");
    const std::wstring radio = folder + L"\\RADIO.900";
    if (c.with_file) WriteAll(radio, Text(before));
    EXPECT_EQ(RunWithoutHandles(folder, c.arguments), c.exit_code);
    if (c.with_file) {
      EXPECT_EQ(ReadAll(radio), Text(c.radio_after));
      EXPECT_EQ(Names(folder), std::vector<std::wstring>{L"RADIO.900"});
      DeleteFileW(radio.c_str());
    } else {
      EXPECT_EQ(Names(folder), std::vector<std::wstring>{});
    }
    RemoveDirectoryW(folder.c_str());
  }
}

}  // namespace
}  // namespace orv::testkit
