// The two command lines the driver hands to the command interpreter, and the
// listing "dir" writes, as both platform sides carry them out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::platform {

struct DosCommand {
  enum class Kind { kNone, kErase, kDir };
  Kind kind = Kind::kNone;
  std::string_view name;     // erase: the file; dir: the pattern
  std::string_view listing;  // dir: the file the listing goes into
};

// "erase NAME" and "dir PATTERN /od > FILE" (words apart by blanks or tabs,
// the command words in any case); anything else is kNone.
DosCommand ParseDosCommand(std::string_view command_line);

struct ListedFile {
  std::string name;
  std::int64_t order = 0;  // the modification time, in a unit that sorts it
  // The local date and time of the modification.
  int month = 1, day = 1, year_in_century = 0, hour = 0, minute = 0;
  long long size = 0;
};

// The 8.3 ordinary files a pattern (with an optional directory part) matches,
// oldest first, with what "dir" shows of them; directory receives the
// pattern's resolved directory. Each platform side lists its own file system.
std::vector<ListedFile> ListedFiles(std::string_view pattern, std::string& directory);

// The order of "dir /od": oldest first, the same time by the upper-cased name.
void SortOldestFirst(std::vector<ListedFile>& files);

// The listing as "dir" writes it: one DOS line for each file, in the order
// given, then the summary.
std::string DirListingText(const std::vector<ListedFile>& files, long long free_bytes);

}  // namespace orv::platform
