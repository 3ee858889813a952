/*
 * Finds entries on a case-sensitive file system for names that may be spelled in another case.
 * ResolveDirectories walks a path one component at a time through FindEntry, and the presence test
 * and the wildcard search then look at the last component in the directory reached. Nothing is
 * cached, so each call sees the disk as it is. Running out of descriptors leaves DirectoryEntries
 * as an exception that passes through these functions to their callers.
 */
#include "platform/names.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>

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

bool IsOrdinaryEntry(const std::string& directory, const std::string& entry) {
  if (entry.empty() || entry.front() == '.') return false;
  struct stat st;
  // stat follows links, so a link to a regular file counts and a dangling one does not.
  return stat(JoinPath(directory, entry).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::optional<std::string> ResolveDirectories(const SplitName& split) {
  // An empty path stands for the current directory: JoinPath adds no slash to it, and the result
  // stays relative.
  std::string path = split.absolute ? "/" : "";
  for (std::string_view component : split.directories) {
    std::optional<std::string> found = FindEntry(path, component);
    if (!found) return std::nullopt;
    path = JoinPath(path, *found);
  }
  return path;
}

std::string JoinPath(const std::string& directory, std::string_view entry) {
  if (directory.empty()) return std::string(entry);
  if (directory.back() == '/') return directory + std::string(entry);
  return directory + "/" + std::string(entry);
}

std::vector<std::string> DirectoryEntries(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  // Thrown rather than returned as an empty list, which would make existing files look missing.
  if (dir == nullptr && (errno == EMFILE || errno == ENFILE)) throw OutOfFileHandles{};
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    std::string_view entry_name = entry->d_name;
    if (entry_name != "." && entry_name != "..") names.emplace_back(entry_name);
  }
  closedir(dir);
  return names;
}

std::optional<std::string> FindEntry(const std::string& directory, std::string_view component) {
  if (component == "." || component == "..") return std::string(component);
  struct stat st;
  // An exact spelling wins before any listing, even beside others that differ in case. lstat lets
  // a dangling link count as an entry.
  if (lstat(JoinPath(directory, component).c_str(), &st) == 0) return std::string(component);
  std::optional<std::string> found;
  // The search goes on after a match, since a second one makes the name ambiguous.
  for (std::string& entry : DirectoryEntries(directory)) {
    if (!SameIgnoringCase(entry, component)) continue;
    if (found) return std::nullopt;  // two spellings: neither is meant
    found = std::move(entry);
  }
  return found;
}

std::vector<std::string> MatchingOrdinaryFiles(std::string_view pattern,
                                               std::string& directory) {
  std::vector<std::string> matches;
  SplitName split = SplitPath(pattern);
  std::optional<std::string> dir = ResolveDirectories(split);
  if (!dir) return matches;
  // Set once the directories resolve, even if no file matches; before that the caller's string is
  // left untouched.
  directory = *dir;
  for (std::string& entry : DirectoryEntries(directory)) {
    // The tests on the text come first and spare a stat for entries that cannot match.
    if (FitsEightDotThree(entry) && WildcardMatches(split.last, entry) &&
        IsOrdinaryEntry(directory, entry)) {
      matches.push_back(std::move(entry));
    }
  }
  return matches;
}

bool OrdinaryFileExists(std::string_view name) {
  SplitName split = SplitPath(name);
  std::optional<std::string> directory = ResolveDirectories(split);
  if (!directory) return false;
  // With no last component, any ordinary file will do, and its name need not fit 8.3.
  if (split.last.empty()) {
    for (const std::string& entry : DirectoryEntries(*directory)) {
      if (IsOrdinaryEntry(*directory, entry)) return true;
    }
    return false;
  }
  if (HasWildcard(split.last)) {
    std::string listed_directory;
    return !MatchingOrdinaryFiles(name, listed_directory).empty();
  }
  std::optional<std::string> found = FindEntry(*directory, split.last);
  return found && IsOrdinaryEntry(*directory, *found);
}

}  // namespace orv::platform
