// Folder listings and entry kinds for the Windows platform files.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/names.h"

namespace orv::platform::windows {

struct FoundEntry {
  std::string name;  // the long name, UTF-8
  DWORD attributes = 0;
  FILETIME modified{};
  std::uint64_t size = 0;
};

// Every entry of a folder ("" is the current one) but "." and "..". The
// folder is listed whole and never searched with a pattern: the system's own
// matching also looks at the 8.3 short names.
std::vector<FoundEntry> ListDirectory(const std::string& directory);

// The ordinary files of 8.3 names that a pattern (with an optional folder
// part) matches; directory receives the folder the pattern resolves to.
std::vector<FoundEntry> MatchingEntries(std::string_view pattern, std::string& directory);

// CON, PRN, AUX, NUL, COM1-9, LPT1-9 (with any extension): names that open a
// device in every folder.
bool IsReservedDeviceName(std::string_view component);

// What the program takes as a data file: no directory, no hidden or system
// file, no device.
bool IsOrdinaryKind(DWORD attributes, std::string_view name);

// What a failed lookup of a name means for the presence test: nothing when
// the error says only that the name is not there (or a part of its path is
// no folder), else the failure to report.
std::optional<LookupFailed> LookupFailureOf(DWORD error);

}  // namespace orv::platform::windows
