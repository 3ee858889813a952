// A new file written whole on Windows: a temporary file in the same folder,
// written and flushed, then moved to its name in one step (refused by the
// system itself when the name is taken and no replace was asked). Stops
// (console events) are only ever taken at the program's safe points, never
// inside this call.
#include "platform/whole_file_write.h"

#include <windows.h>

#include <optional>

#include "platform/windows/wide.h"
#include "platform/windows/write_all.h"

namespace orv::platform {
namespace {

using windows::ErrorText;
using windows::Wide;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

WholeWriteResult Failure(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL:
      return {WholeWriteError::kMediumFull, ErrorText(error)};
    case ERROR_ACCESS_DENIED: case ERROR_WRITE_PROTECT: case ERROR_SHARING_VIOLATION:
      return {WholeWriteError::kNoAccess, ErrorText(error)};
    case ERROR_PATH_NOT_FOUND: case ERROR_DIRECTORY:
      return {WholeWriteError::kNoFolder, ""};
    case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS:
      return {WholeWriteError::kExists, ""};
    default:
      return {WholeWriteError::kIo, ErrorText(error)};
  }
}

// What stands at path when it is no regular file: a link or another
// reparse point, a folder, a device (NUL, CON, COM1 and the like); nothing
// when path is a regular file or names nothing.
std::optional<std::string> NotARegularFile(std::string_view path) {
  const std::wstring wide = Wide(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return "a symbolic link";
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return "a folder";
  }
  HANDLE file = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  const DWORD type = GetFileType(file);
  CloseHandle(file);
  if (type != FILE_TYPE_DISK) return "a device";
  return std::nullopt;
}

std::string RandomLetters() {
  // Time and process make the name differ between runs; CREATE_NEW tells
  // when it is taken all the same.
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  unsigned long long seed =
      static_cast<unsigned long long>(counter.QuadPart) * 6364136223846793005ULL + GetCurrentProcessId();
  std::string letters;
  for (int i = 0; i < 8; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    letters.push_back(static_cast<char>('a' + (seed >> 33) % 26));
  }
  return letters;
}

std::optional<std::pair<DWORD, ULONGLONG>> IdentityOf(std::string_view path) {
  HANDLE file = CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  if (!known) return std::nullopt;
  return std::make_pair(info.dwVolumeSerialNumber,
                        (static_cast<ULONGLONG>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
}

}  // namespace

WholeWriteResult WriteWholeFile(std::string_view path, const std::vector<std::uint8_t>& bytes,
                                bool replace) {
  if (path.empty() || IsSeparator(path.back()) || path.back() == ':') {
    return {WholeWriteError::kNotAFileName, ""};
  }
  std::size_t cut = path.find_last_of("\\/:");
  const std::string folder(cut == std::string_view::npos ? "" : path.substr(0, cut + 1));
  const DWORD folder_attributes = GetFileAttributesW(Wide(folder.empty() ? "." : folder).c_str());
  if (folder_attributes == INVALID_FILE_ATTRIBUTES ||
      (folder_attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return {WholeWriteError::kNoFolder, ""};
  }

  if (const std::optional<std::string> kind = NotARegularFile(path)) {
    return {WholeWriteError::kNotRegular, *kind};
  }

  std::string temporary_name;
  std::wstring temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temporary_name = folder + ".orvtmp" + RandomLetters();
    temporary = Wide(temporary_name);
    file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) return Failure(GetLastError());

  DWORD write_error = windows::WriteAll(file, bytes.data(), bytes.size());
  if (write_error == ERROR_SUCCESS && !FlushFileBuffers(file)) write_error = GetLastError();
  const bool written = write_error == ERROR_SUCCESS;
  CloseHandle(file);
  // A temporary file that cannot be deleted is said, not kept quiet.
  if (!written) {
    WholeWriteResult failed = Failure(write_error);
    if (!DeleteFileW(temporary.c_str())) failed.left_over = temporary_name;
    return failed;
  }
  const DWORD how = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (!MoveFileExW(temporary.c_str(), Wide(path).c_str(), how)) {
    WholeWriteResult failed = Failure(GetLastError());
    if (!DeleteFileW(temporary.c_str())) failed.left_over = temporary_name;
    return failed;
  }
  return {};
}

bool SameExistingFile(std::string_view a, std::string_view b) {
  const auto first = IdentityOf(a);
  const auto second = IdentityOf(b);
  return first && second && *first == *second;
}

}  // namespace orv::platform
