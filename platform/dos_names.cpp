// The DOS rules for names that both platform sides share: which characters a
// name may not hold, the 8.3 form, the wildcard match of the DOS directory
// search, and how a name is cut into its drive, directories and last part.
#include <initializer_list>
#include <string>

#include "platform/ascii.h"
#include "platform/name_paths.h"
#include "platform/names.h"

namespace orv::platform {
namespace {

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

}  // namespace

std::string_view WithoutDrivePrefix(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    return name.substr(2);
  }
  return name;
}

SplitName SplitPath(std::string_view name) {
  SplitName split;
  std::string_view rest = WithoutDrivePrefix(name);
  split.drive = name.substr(0, name.size() - rest.size());
  name = rest;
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
  SplitName split = SplitPath(name);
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

}  // namespace orv::platform
