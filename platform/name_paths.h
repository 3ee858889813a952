// Helpers shared by the platform files that look names up in directories.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::platform {

// The name without an "A:" drive prefix.
std::string_view WithoutDrivePrefix(std::string_view name);

// A name cut at "/" and "\": its drive prefix ("A:", or empty), whether the
// rest begins with a separator, the directory components (empty ones
// dropped) and the last component (empty after a trailing separator).
struct SplitName {
  std::string_view drive;
  bool absolute = false;
  std::vector<std::string_view> directories;
  std::string_view last;
};
SplitName SplitPath(std::string_view name);

// The directory a split name's directory components designate on this
// system, each found as FindEntry finds it; nothing when one is missing. Each
// platform side has its own.
std::optional<std::string> ResolveDirectories(const SplitName& split);

// directory + the side's separator + entry; an empty directory is the
// current one.
std::string JoinPath(const std::string& directory, std::string_view entry);

// The entries of a directory ("" is the current one), without "." and "..".
std::vector<std::string> DirectoryEntries(const std::string& directory);

// The entry a component names in a directory: the exact spelling when it
// exists, else the one spelling that differs only in case.
std::optional<std::string> FindEntry(const std::string& directory, std::string_view component);

// The ordinary 8.3 files a pattern (with an optional directory part) matches;
// directory receives the resolved directory of the pattern.
std::vector<std::string> MatchingOrdinaryFiles(std::string_view pattern, std::string& directory);

}  // namespace orv::platform
