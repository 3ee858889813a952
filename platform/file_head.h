// Reading a data file without ever opening it for writing: its first bytes
// and its length. The name is looked up as the converter would (DOS rules,
// case-insensitive components), and only what the converter would take as a
// data file is read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::platform {

enum class HeadError {
  kNone,
  kBadName,      // not a file name (wildcards included)
  kMissing,      // no such file
  kNotOrdinary,  // a directory, a device or a hidden file
  kNoAccess,     // the system refused to let it be read
  kIo,           // any other error while reading
};

struct FileHead {
  HeadError error = HeadError::kNone;
  std::string reason;               // the system's words, for kNoAccess and kIo
  std::vector<std::uint8_t> bytes;  // the first max_bytes bytes at most
  std::int64_t size = 0;            // the whole file's length
  std::string path;                 // the path on this system that was read
};

struct LookupFailed;  // names.h

// What a name that could not be looked up reports, on both platform sides.
FileHead HeadOfFailedLookup(const LookupFailed& failed);

// Opens the file for reading only, reads at most max_bytes from its start and
// takes its length; the file is never written, locked or created.
FileHead ReadFileHead(std::string_view name, std::int64_t max_bytes);

}  // namespace orv::platform
