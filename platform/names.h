// DOS names on a case-sensitive file system: every path component is found
// case-insensitively (an exact match first, else the one case-insensitive
// match; two or more and no exact one count as missing), "*" and "?" match as
// DOS matches them, and a name the DOS file system could not take is refused.
// "/" and "\" both separate directories; an "A:" drive prefix is dropped, the
// rest is looked up from the current directory (or from the root after a
// leading separator).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv::platform {

// The process (or the whole system) has no file descriptor left (EMFILE,
// ENFILE; on Windows, no handle): a directory that could not be read is not
// an empty one, and a listing that could not be made is not a missing one.
// Thrown by the lookups below, by the data file names and by the commands,
// so that the run ends with "Too many files" instead of going on as if the
// folder held nothing.
struct OutOfFileHandles {};

// The presence test could not tell whether the name is there: the lookup
// itself failed (a read error of the medium, a folder of the path that may
// not be searched, a loop of links, a name too long), which is not "not
// found". Thrown by OrdinaryFileExists, and so by FindDataFile; the lookups
// that follow a presence test take such a name as missing.
struct LookupFailed {
  enum class Kind { kDeviceIo, kNoAccess, kBadName };
  Kind kind;
  std::string reason;  // the system's words
};

// True when the name holds a character DOS refuses in a file name: a control
// character, a double quote, any of + , ; < = > [ ] |, or ":" anywhere but a
// drive prefix ("A:" at the start).
bool IsBadFileName(std::string_view name);

bool HasWildcard(std::string_view name);

// The presence test: at least one ordinary file (a regular file after links
// are followed, whose name does not begin with ".") matches the name. The
// name may hold a directory part; "*" and "?" in its last component match
// only names that fit 8.3; an empty name matches any ordinary file of the
// current directory. The caller has already refused bad names. Missing is:
// no such name, a part of the path that is no folder, a folder, a hidden
// file; any other failure of the lookup throws LookupFailed.
bool OrdinaryFileExists(std::string_view name);

// The path on this system that a literal name (no wildcards) designates: each
// component resolved as above. nullopt when a directory component is missing.
// When the last component is missing, the path is the resolved directory with
// the last component as given (that is where a new file would be created).
struct ResolvedPath {
  std::string path;
  bool exists;  // the last component was found (any kind of entry)
};
std::optional<ResolvedPath> ResolveName(std::string_view name);

// True when the name fits 8.3: 1 to 8 characters, optionally "." and 0 to 3
// more, no blanks, commas, quotes or further points, and none of the
// characters a file name may not hold, no wildcards and no "\" (so that a
// listed name can be given back as a name).
bool FitsEightDotThree(std::string_view name);

// DOS wildcard match of an 8.3 name against a pattern, ignoring case.
bool WildcardMatches(std::string_view pattern, std::string_view name);

}  // namespace orv::platform
