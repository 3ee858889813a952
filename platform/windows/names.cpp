// Names on a Windows file system. The system already finds every component
// ignoring case; what is the program's own is the rest of the DOS rules:
// wildcards see only long names that fit 8.3 and are matched here (never by
// the system, which also matches the 8.3 short names and hidden files), and
// device names, hidden and system files are no data files.
#include "platform/ascii.h"
#include "platform/names.h"

#include <string>
#include <vector>

#include "platform/name_paths.h"
#include "platform/windows/directory.h"
#include "platform/windows/wide.h"

namespace orv::platform {
namespace {

using windows::FoundEntry;
using windows::IsOrdinaryKind;
using windows::IsReservedDeviceName;
using windows::ListDirectory;
using windows::Wide;

// An empty path means the current folder, which the system knows as "."; an empty name would
// simply fail.
DWORD AttributesOf(const std::string& path) {
  return GetFileAttributesW(Wide(path.empty() ? "." : path).c_str());
}

// How a lookup takes an error that is no absence: the presence test fails
// with it, so that it never calls such a file missing; the lookups that come
// after a presence test take the name as missing, as they always have.
enum class OnError { kMissing, kFail };

// The attributes of path, or INVALID_FILE_ATTRIBUTES where it is missing.
DWORD AttributesOrFail(const std::string& path, OnError on_error) {
  const DWORD attributes = AttributesOf(path);
  if (attributes != INVALID_FILE_ATTRIBUTES || on_error == OnError::kMissing) return attributes;
  const DWORD error = GetLastError();
  if (error == ERROR_TOO_MANY_OPEN_FILES) throw OutOfFileHandles{};
  if (std::optional<LookupFailed> failed = windows::LookupFailureOf(error)) throw *failed;
  return attributes;
}

bool IsOrdinaryFile(const std::string& directory, std::string_view entry, OnError on_error) {
  if (entry.empty() || IsReservedDeviceName(entry)) return false;
  const DWORD attributes = AttributesOrFail(JoinPath(directory, entry), on_error);
  return attributes != INVALID_FILE_ATTRIBUTES && IsOrdinaryKind(attributes, entry);
}

std::optional<std::string> ResolveDirectories(const SplitName& split, OnError on_error) {
  std::string path(split.drive);
  if (split.absolute) path += '\\';
  for (std::string_view component : split.directories) {
    if (IsReservedDeviceName(component)) return std::nullopt;
    std::string next = JoinPath(path, component);
    const DWORD attributes = AttributesOrFail(next, on_error);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return std::nullopt;
    }
    path = std::move(next);
  }
  return path;
}

}  // namespace

std::optional<std::string> ResolveDirectories(const SplitName& split) {
  return ResolveDirectories(split, OnError::kMissing);
}

namespace windows {

// Only the part before the first dot counts, without its trailing spaces, in any case: "nul .900"
// gives "NUL" and is reserved. "com1.900" is reserved by its single digit, while "COM10" leaves
// "10" and is not.
bool IsReservedDeviceName(std::string_view component) {
  std::string_view base = component.substr(0, component.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  std::string upper;
  for (char c : base) upper.push_back(UpperAscii(c));
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" ||
      upper == "CONIN$" || upper == "CONOUT$") {
    return true;
  }
  if (upper.size() >= 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0)) {
    std::string_view number = std::string_view(upper).substr(3);
    // 1 to 9, and the superscript digits that Windows also takes.
    return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') ||
           number == "\xc2\xb9" || number == "\xc2\xb2" || number == "\xc2\xb3";
  }
  return false;
}

std::optional<LookupFailed> LookupFailureOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return std::nullopt;
    case ERROR_ACCESS_DENIED:
      return LookupFailed{LookupFailed::Kind::kNoAccess, ErrorText(error)};
    // A name the system cannot take (a part longer than a folder holds, a
    // path too long, a loop of links).
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_CANT_RESOLVE_FILENAME:
      return LookupFailed{LookupFailed::Kind::kBadName, ErrorText(error)};
    default:
      return LookupFailed{LookupFailed::Kind::kDeviceIo, ErrorText(error)};
  }
}

// Attributes alone do not settle it: a reserved device name is refused whatever attributes come
// with it.
bool IsOrdinaryKind(DWORD attributes, std::string_view name) {
  constexpr DWORD kNotData = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                             FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
  return (attributes & kNotData) == 0 && !IsReservedDeviceName(name);
}

// Lists the folder unfiltered, with hidden files and subfolders; callers choose what they want.
std::vector<FoundEntry> ListDirectory(const std::string& directory) {
  std::vector<FoundEntry> entries;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileExW(Wide(JoinPath(directory, "*")).c_str(), FindExInfoBasic, &data,
                                 FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  // Running out of handles must not look like an empty folder, so it is thrown; other failures
  // give an empty list.
  if (find == INVALID_HANDLE_VALUE && GetLastError() == ERROR_TOO_MANY_OPEN_FILES) {
    throw OutOfFileHandles{};
  }
  if (find == INVALID_HANDLE_VALUE) return entries;
  do {
    std::wstring_view name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    FoundEntry entry;
    entry.name = Narrow(name);
    entry.attributes = data.dwFileAttributes;
    entry.modified = data.ftLastWriteTime;
    entry.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    entries.push_back(std::move(entry));
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return entries;
}

// The directory is set only when the folders of the pattern resolve; otherwise it keeps what the
// caller had in it.
std::vector<FoundEntry> MatchingEntries(std::string_view pattern, std::string& directory) {
  std::vector<FoundEntry> matches;
  SplitName split = SplitPath(pattern);
  std::optional<std::string> dir = ResolveDirectories(split);
  if (!dir) return matches;
  directory = *dir;
  for (FoundEntry& entry : ListDirectory(directory)) {
    // The 8.3 test keeps "longername.910" out of "*.910", though the pattern itself fits.
    if (FitsEightDotThree(entry.name) && WildcardMatches(split.last, entry.name) &&
        IsOrdinaryKind(entry.attributes, entry.name)) {
      matches.push_back(std::move(entry));
    }
  }
  return matches;
}

}  // namespace windows

std::string JoinPath(const std::string& directory, std::string_view entry) {
  if (directory.empty()) return std::string(entry);
  const char last = directory.back();
  // No backslash after a drive's colon: "C:" and "radio.900" give "C:radio.900", in the drive's
  // current folder, where "C:\radio.900" would mean the root.
  if (last == '\\' || last == '/' || last == ':') return directory + std::string(entry);
  return directory + "\\" + std::string(entry);
}

std::vector<std::string> DirectoryEntries(const std::string& directory) {
  std::vector<std::string> names;
  for (FoundEntry& entry : ListDirectory(directory)) names.push_back(std::move(entry.name));
  return names;
}

// Gives the component back as typed, not as spelled on disk. Device names count as found without
// asking the system, so callers must test the kind separately.
std::optional<std::string> FindEntry(const std::string& directory, std::string_view component) {
  if (component == "." || component == ".." || IsReservedDeviceName(component)) {
    return std::string(component);
  }
  if (AttributesOf(JoinPath(directory, component)) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return std::string(component);
}

std::vector<std::string> MatchingOrdinaryFiles(std::string_view pattern, std::string& directory) {
  std::vector<std::string> names;
  for (FoundEntry& entry : windows::MatchingEntries(pattern, directory)) {
    names.push_back(std::move(entry.name));
  }
  return names;
}

bool OrdinaryFileExists(std::string_view name) {
  SplitName split = SplitPath(name);
  std::optional<std::string> directory = ResolveDirectories(split, OnError::kFail);
  if (!directory) return false;
  if (split.last.empty()) {
    for (const FoundEntry& entry : ListDirectory(*directory)) {
      if (IsOrdinaryKind(entry.attributes, entry.name)) return true;
    }
    return false;
  }
  if (HasWildcard(split.last)) {
    std::string listed_directory;
    return !MatchingOrdinaryFiles(name, listed_directory).empty();
  }
  return IsOrdinaryFile(*directory, split.last, OnError::kFail);
}

}  // namespace orv::platform
