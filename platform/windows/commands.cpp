#include "platform/commands.h"

#include <windows.h>

#include <vector>

#include "platform/dos_commands.h"
#include "platform/name_paths.h"
#include "platform/names.h"
#include "platform/windows/directory.h"
#include "platform/windows/wide.h"

namespace orv::platform {
namespace {

using windows::Wide;

void Erase(std::string_view name) {
  if (name.empty() || IsBadFileName(name) || HasWildcard(name)) return;
  std::optional<ResolvedPath> resolved = ResolveName(name);
  if (!resolved || !resolved->exists || !OrdinaryFileExists(name)) return;
  // The listing is closed before it is erased (Windows keeps an open file).
  DeleteFileW(Wide(resolved->path).c_str());
}

std::string Listing(std::string_view pattern) {
  std::string directory;
  std::vector<ListedFile> files;
  for (windows::FoundEntry& entry : windows::MatchingEntries(pattern, directory)) {
    ListedFile file;
    file.name = std::move(entry.name);
    file.order = (static_cast<std::int64_t>(entry.modified.dwHighDateTime) << 32) |
                 entry.modified.dwLowDateTime;
    SYSTEMTIME utc, local;
    if (!FileTimeToSystemTime(&entry.modified, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
      continue;
    }
    file.month = local.wMonth;
    file.day = local.wDay;
    file.year_in_century = local.wYear % 100;
    file.hour = local.wHour;
    file.minute = local.wMinute;
    file.size = static_cast<long long>(entry.size);
    files.push_back(std::move(file));
  }
  ULARGE_INTEGER free_to_caller{};
  const std::string root = directory.empty() ? "." : directory;
  if (!GetDiskFreeSpaceExW(Wide(root).c_str(), &free_to_caller, nullptr, nullptr)) {
    free_to_caller.QuadPart = 0;
  }
  return DirListingText(std::move(files), static_cast<long long>(free_to_caller.QuadPart));
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD n = 0;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) || n == 0) {
      return false;
    }
    bytes.remove_prefix(n);
  }
  return true;
}

void ListInto(std::string_view pattern, std::string_view listing_name) {
  if (IsBadFileName(pattern) || IsBadFileName(listing_name) || HasWildcard(listing_name)) return;
  std::optional<ResolvedPath> resolved = ResolveName(listing_name);
  if (!resolved) return;
  SplitName split = SplitPath(listing_name);
  // Never a device (NUL, COM1) and never through a link to some other file.
  if (split.last.empty() || windows::IsReservedDeviceName(split.last)) return;
  const std::wstring path = Wide(resolved->path);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return;
  }
  const std::string text = Listing(pattern);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  if (GetFileType(file) == FILE_TYPE_DISK) WriteAll(file, text);
  CloseHandle(file);
}

}  // namespace

void RunCommandLine(std::string_view command_line) {
  DosCommand command = ParseDosCommand(command_line);
  if (command.kind == DosCommand::Kind::kErase) {
    Erase(command.name);
  } else if (command.kind == DosCommand::Kind::kDir) {
    ListInto(command.name, command.listing);
  }
}

std::optional<std::string> ReadTextFile(std::string_view name) {
  if (name.empty() || IsBadFileName(name) || HasWildcard(name)) return std::nullopt;
  std::optional<ResolvedPath> resolved = ResolveName(name);
  if (!resolved || !resolved->exists) return std::nullopt;
  SplitName split = SplitPath(name);
  if (split.last.empty() || windows::IsReservedDeviceName(split.last)) return std::nullopt;
  HANDLE file = CreateFileW(Wide(resolved->path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(file);
    return std::nullopt;
  }
  std::string text;
  char chunk[4096];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file, chunk, sizeof chunk, &n, nullptr)) {
      CloseHandle(file);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(chunk, n);
  }
  CloseHandle(file);
  return text;
}

}  // namespace orv::platform
