#include "platform/commands.h"

#include <windows.h>

#include <vector>

#include "platform/ascii.h"
#include "platform/data_file_names.h"
#include "platform/dos_commands.h"
#include "platform/name_paths.h"
#include "platform/names.h"
#include "platform/windows/directory.h"
#include "platform/windows/wide.h"

namespace orv::platform {
namespace {

using windows::Wide;

// A file on a volume, whatever its name: what tells the run's own listing
// from a file put under its name by another program.
struct FileIdentity {
  DWORD volume = 0;
  DWORD high = 0;
  DWORD low = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The listing file this run made itself: a later listing of the run may
// replace its text, and no other file is ever written through its name.
struct MadeListing {
  bool made = false;
  FileIdentity identity;
};
MadeListing g_listing;

std::optional<FileIdentity> IdentityOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// Opens an existing file without following a link, or gives nothing.
HANDLE OpenNotFollowing(const std::wstring& path, DWORD access) {
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                     nullptr);
}

// An ordinary disk file, not a link, not a folder, not a device.
bool IsPlainDiskFile(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
         (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool IsMadeListing(const std::wstring& path) {
  if (!g_listing.made) return false;
  HANDLE file = OpenNotFollowing(path, FILE_READ_ATTRIBUTES);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool ours = IsPlainDiskFile(file) && IdentityOf(file) == g_listing.identity;
  CloseHandle(file);
  return ours;
}

void Erase(std::string_view name) {
  if (name.empty() || IsBadFileName(name) || HasWildcard(name)) return;
  std::optional<ResolvedPath> resolved = ResolveName(name);
  if (!resolved || !resolved->exists || !OrdinaryFileExists(name)) return;
  const std::wstring path = Wide(resolved->path);
  const bool ours = IsMadeListing(path);
  // The listing is closed before it is erased (Windows keeps an open file);
  // a link goes, not what it points to.
  if (DeleteFileW(path.c_str()) && ours) g_listing.made = false;
}

// The files a pattern matches, in the listing's order: oldest first.
std::string Listing(std::string_view pattern) {
  std::string directory;
  std::vector<ListedFile> files = ListedFiles(pattern, directory);
  ULARGE_INTEGER free_to_caller{};
  const std::string root = directory.empty() ? "." : directory;
  if (!GetDiskFreeSpaceExW(Wide(root).c_str(), &free_to_caller, nullptr, nullptr)) {
    free_to_caller.QuadPart = 0;
  }
  return DirListingText(files, static_cast<long long>(free_to_caller.QuadPart));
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
  // Never a device (NUL, COM1).
  if (split.last.empty() || windows::IsReservedDeviceName(split.last)) return;
  const std::wstring path = Wide(resolved->path);
  HANDLE file = INVALID_HANDLE_VALUE;
  if (g_listing.made) {
    // The run's own listing, still in place: its text is replaced. Anything
    // else found under its name (put there by another program) is left alone.
    file = OpenNotFollowing(path, GENERIC_WRITE);
    if (file != INVALID_HANDLE_VALUE) {
      LARGE_INTEGER start{};
      if (!IsPlainDiskFile(file) || IdentityOf(file) != g_listing.identity ||
          !SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !SetEndOfFile(file)) {
        CloseHandle(file);
        return;
      }
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
      return;
    }
  }
  if (file == INVALID_HANDLE_VALUE) {
    // Made anew, never opened when something is there already (a file or a
    // link that appeared since the erase): then there is no listing.
    file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    std::optional<FileIdentity> identity = IdentityOf(file);
    if (!identity || GetFileType(file) != FILE_TYPE_DISK) {
      CloseHandle(file);
      return;
    }
    g_listing = {true, *identity};
  }
  WriteAll(file, Listing(pattern));
  CloseHandle(file);
}

}  // namespace

std::vector<ListedFile> ListedFiles(std::string_view pattern, std::string& directory) {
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
  SortOldestFirst(files);
  return files;
}

void RunCommandLine(std::string_view command_line) {
  DosCommand command = ParseDosCommand(command_line);
  if (command.kind == DosCommand::Kind::kErase) {
    Erase(command.name);
  } else if (command.kind == DosCommand::Kind::kDir) {
    ListInto(command.name, command.listing);
  }
}

bool IsListingMadeByThisRun(std::string_view name) {
  if (name.empty() || IsBadFileName(name) || HasWildcard(name)) return false;
  std::optional<ResolvedPath> resolved = ResolveName(name);
  return resolved && resolved->exists && IsMadeListing(Wide(resolved->path));
}

std::optional<std::string> ReadTextFile(std::string_view name) {
  if (name.empty() || IsBadFileName(name) || HasWildcard(name)) return std::nullopt;
  std::optional<ResolvedPath> resolved = ResolveName(name);
  if (!resolved || !resolved->exists) return std::nullopt;
  SplitName split = SplitPath(name);
  if (split.last.empty() || windows::IsReservedDeviceName(split.last)) return std::nullopt;
  // A link is not followed.
  HANDLE file = OpenNotFollowing(Wide(resolved->path), GENERIC_READ);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  if (!IsPlainDiskFile(file)) {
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
