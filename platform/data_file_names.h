// Which file a run converts or shows: the one the user named or was offered.
// A name is resolved from the spelling as typed (or, for the offer, the real
// name of the listed file); only when that spelling has no exact match does
// the case-insensitive rule of names.h apply. The upper-cased name the screen
// shows is never what is looked up, so that of two files that differ only in
// case the other one is never taken.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv::platform {

struct FoundDataFile {
  bool present = false;  // the presence test: an ordinary file answers the name
  std::string path;      // what to open: the resolved path, else the name as given
};

// The presence test and the path for a name as the user spelled it (bad names
// are refused by the caller first). Both orvantik and orvantik-view look
// names up through this.
FoundDataFile FindDataFile(std::string_view spelling);

// The real name of the file a listing line names (the line holds it upper-
// cased): of the 8.3 ordinary files of the current directory whose name is
// that one ignoring case, the one the listing puts last (the newest).
std::optional<std::string> ListedFileSpelling(std::string_view listed_name);

}  // namespace orv::platform
