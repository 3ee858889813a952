#include "platform/names.h"

#include <dirent.h>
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

bool IsControl(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7f;
}

bool IsRefusedCharacter(char c) {
  static constexpr std::string_view kRefused = "\"+,;<=>[]|";
  return IsControl(c) || kRefused.find(c) != std::string_view::npos;
}

// A name part in the padded 8 + 3 form the DOS directory search compares:
// "*" fills the rest of its part with "?", the rest is padded with blanks.
std::string PaddedForm(std::string_view name) {
  std::string form(11, ' ');
  std::size_t point = name.find('.');
  std::string_view parts[2] = {name.substr(0, point),
                               point == std::string_view::npos ? std::string_view{}
                                                               : name.substr(point + 1)};
  const std::size_t starts[2] = {0, 8};
  const std::size_t widths[2] = {8, 3};
  for (int p = 0; p < 2; ++p) {
    for (std::size_t i = 0; i < parts[p].size() && i < widths[p]; ++i) {
      if (parts[p][i] == '*') {
        for (std::size_t j = i; j < widths[p]; ++j) form[starts[p] + j] = '?';
        break;
      }
      form[starts[p] + i] = UpperAscii(parts[p][i]);
    }
  }
  return form;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The name split into the directory components and the last one, with any
// drive prefix dropped.
struct SplitName {
  bool absolute = false;
  std::vector<std::string_view> directories;
  std::string_view last;
};

SplitName Split(std::string_view name) {
  SplitName split;
  name = WithoutDrivePrefix(name);
  split.absolute = !name.empty() && IsSeparator(name.front());
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || IsSeparator(name[i])) {
      std::string_view component = name.substr(start, i - start);
      if (i == name.size()) {
        split.last = component;
      } else if (!component.empty()) {
        split.directories.push_back(component);
      }
      start = i + 1;
    }
  }
  return split;
}

std::optional<std::string> ResolveDirectories(const SplitName& split) {
  std::string path = split.absolute ? "/" : "";
  for (std::string_view component : split.directories) {
    std::optional<std::string> found = FindEntry(path, component);
    if (!found) return std::nullopt;
    path = JoinPath(path, *found);
  }
  return path;
}

bool IsOrdinaryEntry(const std::string& directory, const std::string& entry) {
  if (entry.empty() || entry.front() == '.') return false;
  struct stat st;
  return stat(JoinPath(directory, entry).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string_view WithoutDrivePrefix(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    return name.substr(2);
  }
  return name;
}

std::string JoinPath(const std::string& directory, std::string_view entry) {
  if (directory.empty()) return std::string(entry);
  if (directory.back() == '/') return directory + std::string(entry);
  return directory + "/" + std::string(entry);
}

std::vector<std::string> DirectoryEntries(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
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
  if (lstat(JoinPath(directory, component).c_str(), &st) == 0) return std::string(component);
  std::optional<std::string> found;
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
  SplitName split = Split(pattern);
  std::optional<std::string> dir = ResolveDirectories(split);
  if (!dir) return matches;
  directory = *dir;
  for (std::string& entry : DirectoryEntries(directory)) {
    if (FitsEightDotThree(entry) && WildcardMatches(split.last, entry) &&
        IsOrdinaryEntry(directory, entry)) {
      matches.push_back(std::move(entry));
    }
  }
  return matches;
}

bool IsBadFileName(std::string_view name) {
  std::string_view rest = WithoutDrivePrefix(name);
  for (char c : rest) {
    if (IsRefusedCharacter(c) || c == ':') return true;
  }
  return false;
}

bool HasWildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

bool FitsEightDotThree(std::string_view name) {
  std::size_t point = name.find('.');
  std::string_view base = name.substr(0, point);
  std::string_view extension =
      point == std::string_view::npos ? std::string_view{} : name.substr(point + 1);
  if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
  for (std::string_view part : {base, extension}) {
    for (char c : part) {
      if (c == ' ' || c == '.' || c == '*' || c == '?' || c == '/' ||
          c == '\\' || c == ':' || IsRefusedCharacter(c)) {
        return false;
      }
    }
  }
  return true;
}

bool WildcardMatches(std::string_view pattern, std::string_view name) {
  if (!FitsEightDotThree(name)) return false;
  std::string wanted = PaddedForm(pattern);
  std::string form = PaddedForm(name);
  for (std::size_t i = 0; i < form.size(); ++i) {
    if (wanted[i] != '?' && wanted[i] != form[i]) return false;
  }
  return true;
}

std::optional<ResolvedPath> ResolveName(std::string_view name) {
  SplitName split = Split(name);
  std::optional<std::string> directory = ResolveDirectories(split);
  if (!directory) return std::nullopt;
  if (split.last.empty()) {
    // A name ending in a separator designates a directory, never a file.
    return ResolvedPath{directory->empty() ? "." : JoinPath(*directory, ""), true};
  }
  std::optional<std::string> found = FindEntry(*directory, split.last);
  if (found) return ResolvedPath{JoinPath(*directory, *found), true};
  return ResolvedPath{JoinPath(*directory, split.last), false};
}

bool OrdinaryFileExists(std::string_view name) {
  SplitName split = Split(name);
  std::optional<std::string> directory = ResolveDirectories(split);
  if (!directory) return false;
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
