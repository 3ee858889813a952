/*
 * Finds files by name on a file system that may tell upper from lower case, as if it did not. A
 * path is split, its directories are resolved one after another to their real spelling, and the
 * last part is then looked up or matched as a pattern. The same helpers serve two kinds of caller:
 * OnError decides whether an error other than absence counts as a missing name or is thrown.
 */
#include "platform/names.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/ascii.h"
#include "platform/name_paths.h"

namespace orv::platform {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

// How a lookup takes an error that is no absence: the presence test fails
// with it, so that it never calls such a file missing; the lookups that come
// after a presence test take the name as missing, as they always have.
enum class OnError { kMissing, kFail };

bool IsAbsence(int error) { return error == ENOENT || error == ENOTDIR; }

// Running out of descriptors says nothing about the name, so it has its own exception; other
// errors are sorted into a kind, with device trouble as the default.
[[noreturn]] void FailLookup(int error) {
  if (error == EMFILE || error == ENFILE) throw OutOfFileHandles{};
  LookupFailed::Kind kind = LookupFailed::Kind::kDeviceIo;
  if (error == EACCES || error == EPERM) kind = LookupFailed::Kind::kNoAccess;
  if (error == ELOOP || error == ENAMETOOLONG) kind = LookupFailed::Kind::kBadName;
  throw LookupFailed{kind, std::strerror(error)};
}

// False, or the failure, after a call that failed with error.
bool Absent(int error, OnError on_error) {
  if (on_error == OnError::kFail && !IsAbsence(error)) FailLookup(error);
  return false;
}

bool IsOrdinaryEntry(const std::string& directory, const std::string& entry, OnError on_error) {
  if (entry.empty() || entry.front() == '.') return false;
  struct stat st;
  // stat follows links, so a link to a regular file is ordinary, while a dangling one gives ENOENT
  // and counts as absent.
  if (stat(JoinPath(directory, entry).c_str(), &st) != 0) return Absent(errno, on_error);
  return S_ISREG(st.st_mode);
}

std::vector<std::string> EntriesOf(const std::string& directory, OnError on_error) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  // Thrown even under kMissing: a folder that could not be opened for want of descriptors must not
  // pass for an empty one.
  if (dir == nullptr && (errno == EMFILE || errno == ENFILE)) throw OutOfFileHandles{};
  if (dir == nullptr) {
    Absent(errno, on_error);
    return names;
  }
  while (dirent* entry = readdir(dir)) {
    std::string_view entry_name = entry->d_name;
    if (entry_name != "." && entry_name != "..") names.emplace_back(entry_name);
  }
  closedir(dir);
  return names;
}

std::optional<std::string> Find(const std::string& directory, std::string_view component,
                                 OnError on_error) {
  if (component == "." || component == "..") return std::string(component);
  struct stat st;
  // The exact spelling wins and saves reading the folder. With README and Readme present, "README"
  // finds itself, but "readme" matches both and finds neither. lstat lets a dangling link count as
  // an entry.
  if (lstat(JoinPath(directory, component).c_str(), &st) == 0) return std::string(component);
  Absent(errno, on_error);
  std::optional<std::string> found;
  for (std::string& entry : EntriesOf(directory, on_error)) {
    if (!SameIgnoringCase(entry, component)) continue;
    if (found) return std::nullopt;  // two spellings: neither is meant
    found = std::move(entry);
  }
  return found;
}

std::optional<std::string> ResolveDirectories(const SplitName& split, OnError on_error) {
  std::string path = split.absolute ? "/" : "";
  for (std::string_view component : split.directories) {
    std::optional<std::string> found = Find(path, component, on_error);
    if (!found) return std::nullopt;
    // The next lookup goes through the real spelling found so far: for "data/sub" with DATA on
    // disk, "sub" is looked up in "DATA".
    path = JoinPath(path, *found);
  }
  return path;
}

}  // namespace

std::optional<std::string> ResolveDirectories(const SplitName& split) {
  return ResolveDirectories(split, OnError::kMissing);
}

std::string JoinPath(const std::string& directory, std::string_view entry) {
  // An empty directory means the current one; adding a slash would turn the entry into a path from
  // the root.
  if (directory.empty()) return std::string(entry);
  if (directory.back() == '/') return directory + std::string(entry);
  return directory + "/" + std::string(entry);
}

std::vector<std::string> DirectoryEntries(const std::string& directory) {
  return EntriesOf(directory, OnError::kMissing);
}

std::optional<std::string> FindEntry(const std::string& directory, std::string_view component) {
  return Find(directory, component, OnError::kMissing);
}

std::vector<std::string> MatchingOrdinaryFiles(std::string_view pattern,
                                               std::string& directory) {
  std::vector<std::string> matches;
  SplitName split = SplitPath(pattern);
  std::optional<std::string> dir = ResolveDirectories(split);
  // The caller's directory is left unchanged when the pattern's folder cannot be resolved.
  if (!dir) return matches;
  directory = *dir;
  for (std::string& entry : DirectoryEntries(directory)) {
    // The name tests come first, so that stat is called only for entries that fit the pattern.
    // Matches keep the order in which the folder gave them; sorting is left to the caller.
    if (FitsEightDotThree(entry) && WildcardMatches(split.last, entry) &&
        IsOrdinaryEntry(directory, entry, OnError::kMissing)) {
      matches.push_back(std::move(entry));
    }
  }
  return matches;
}

// Throws when the lookup itself fails, so false means that no such ordinary file was found. A
// pattern is true as soon as one entry matches, and an empty last part as soon as the folder holds
// any ordinary file, without the 8.3 test.
bool OrdinaryFileExists(std::string_view name) {
  SplitName split = SplitPath(name);
  std::optional<std::string> directory = ResolveDirectories(split, OnError::kFail);
  if (!directory) return false;
  if (split.last.empty() || HasWildcard(split.last)) {
    // The folder must be read; an entry of it that cannot be looked at is
    // not the one asked for, and no file of the pattern.
    for (const std::string& entry : EntriesOf(*directory, OnError::kFail)) {
      if (!split.last.empty() && (!FitsEightDotThree(entry) || !WildcardMatches(split.last, entry))) {
        continue;
      }
      if (IsOrdinaryEntry(*directory, entry, OnError::kMissing)) return true;
    }
    return false;
  }
  std::optional<std::string> found = Find(*directory, split.last, OnError::kFail);
  return found && IsOrdinaryEntry(*directory, *found, OnError::kFail);
}

}  // namespace orv::platform
