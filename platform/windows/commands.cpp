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
#include "platform/windows/write_all.h"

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

// The listing file this run made itself. It stays open from the "dir" that
// wrote it until it is read back, and is read through that handle, never by
// its name again. A later listing of the run may replace its text; no other
// file is ever written, read or erased through its name.
struct MadeListing {
  bool made = false;
  std::string name;  // as the "dir" named it
  FileIdentity identity;
  HANDLE file = INVALID_HANDLE_VALUE;  // open while its text is this run's listing
};
MadeListing g_listing;

void CloseListing() {
  if (g_listing.file != INVALID_HANDLE_VALUE) CloseHandle(g_listing.file);
  g_listing.file = INVALID_HANDLE_VALUE;
}

void ForgetListing() {
  CloseListing();
  g_listing = MadeListing{};
}

bool IsListingName(std::string_view name) {
  return g_listing.made && UpperCased(name) == UpperCased(g_listing.name);
}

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

// Deletes the run's own listing at path, and only it: opened without
// following a link, known by its identity, and deleted through that handle.
bool DeleteOwnListing(const std::wstring& path) {
  CloseListing();  // its own handle shares no deletion
  HANDLE file = CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool deleted = false;
  if (IsPlainDiskFile(file) && IdentityOf(file) == g_listing.identity) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    deleted = SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                         sizeof disposition) != 0;
  }
  CloseHandle(file);
  return deleted;
}

void Erase(std::string_view name) {
  if (name.empty() || IsBadFileName(name) || HasWildcard(name)) return;
  std::optional<ResolvedPath> resolved = ResolveName(name);
  if (!resolved || !resolved->exists || !OrdinaryFileExists(name)) return;
  const std::wstring path = Wide(resolved->path);
  // Once the run has made its listing, another file under its name is not
  // the run's to erase.
  if (IsListingName(name)) {
    if (DeleteOwnListing(path)) ForgetListing();
    return;
  }
  // A file left by an earlier run. A link goes, not what it points to.
  DeleteFileW(path.c_str());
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

// Writes the text from the start of the run's listing, which then ends there.
bool WriteListing(HANDLE file, std::string_view text) {
  LARGE_INTEGER start{};
  return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && SetEndOfFile(file) &&
         windows::WriteAll(file, text.data(), text.size()) == ERROR_SUCCESS;
}

void ListInto(std::string_view pattern, std::string_view listing_name) {
  if (IsBadFileName(pattern) || IsBadFileName(listing_name) || HasWildcard(listing_name)) return;
  std::optional<ResolvedPath> resolved = ResolveName(listing_name);
  if (!resolved) return;
  SplitName split = SplitPath(listing_name);
  // Never a device (NUL, COM1).
  if (split.last.empty() || windows::IsReservedDeviceName(split.last)) return;
  const std::wstring path = Wide(resolved->path);
  // The text first, so that a folder that cannot be read leaves no listing.
  const std::string text = Listing(pattern);
  if (IsListingName(listing_name)) {
    // The run's own listing, still in place: its text is replaced. Anything
    // else found under its name (put there by another program) is left
    // alone, and there is no listing then.
    if (IsMadeListing(path)) {
      if (g_listing.file == INVALID_HANDLE_VALUE || !WriteListing(g_listing.file, text)) {
        CloseListing();
      }
      return;
    }
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES ||
        GetLastError() != ERROR_FILE_NOT_FOUND) {
      CloseListing();
      return;
    }
  }
  // Made anew, never opened when something is there already (a file or a
  // link that appeared since the erase): then there is no listing.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_TOO_MANY_OPEN_FILES) {
    throw OutOfFileHandles{};
  }
  if (file == INVALID_HANDLE_VALUE) return;
  std::optional<FileIdentity> identity = IdentityOf(file);
  if (!identity || GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return;
  }
  CloseListing();
  g_listing.made = true;
  g_listing.name = std::string(listing_name);
  g_listing.identity = *identity;
  g_listing.file = file;
  if (!WriteListing(file, text)) CloseListing();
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

std::optional<std::string> ReadListingMadeByThisRun(std::string_view name) {
  if (!IsListingName(name) || g_listing.file == INVALID_HANDLE_VALUE) return std::nullopt;
  HANDLE file = g_listing.file;
  std::optional<std::string> text = std::string();
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) text.reset();
  char chunk[4096];
  while (text) {
    DWORD n = 0;
    if (!ReadFile(file, chunk, sizeof chunk, &n, nullptr)) text.reset();
    if (!text || n == 0) break;
    text->append(chunk, n);
  }
  CloseListing();  // closed once read
  return text;
}

}  // namespace orv::platform
