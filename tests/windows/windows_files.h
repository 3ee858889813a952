// Files and folders for the Windows-only program tests, through the Windows
// calls themselves.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/kpg16d_file.h"

namespace orv::testkit {

// A program built beside this test program (orvantik.exe).
inline std::wstring BesideThisProgram(const std::wstring& name) {
  std::vector<wchar_t> path(32768);
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  std::wstring folder(path.data(), length);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1) + name;
}

// A folder of this test's own in the temporary folder, made if missing.
inline std::wstring NewFolder(const std::wstring& kind) {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  std::wstring folder =
      std::wstring(temp) + L"orvantik-" + kind + L"-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

inline std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

inline std::string ReadAll(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(missing)";
  std::string bytes(8192, '\0');
  DWORD n = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  CloseHandle(file);
  bytes.resize(n);
  return bytes;
}

inline void WriteAll(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  CloseHandle(file);
}

// A TK-431 file whose one channel code the conversion moves, and the file it
// becomes.
struct MovingFile {
  Bytes before;
  Bytes after;
};
inline MovingFile OneMovingTk431() {
  MovingFile file{Kpg16dFile(), {}};
  SetKpg16dEntry(file.before, 0, 1, 0x1A41, 0x12);
  file.after = file.before;
  SetKpg16dEntry(file.after, 0, 1, 0x0FF1, 0x10);
  return file;
}

}  // namespace orv::testkit
