/*
 * Turns a name as typed, or as a listing shows it, into the file name to open, by joining the
 * presence test, the name resolver and the directory listing.
 */
#include "platform/data_file_names.h"

#include "platform/ascii.h"
#include "platform/dos_commands.h"
#include "platform/names.h"

namespace orv::platform {

FoundDataFile FindDataFile(std::string_view spelling) {
  FoundDataFile found;
  found.present = OrdinaryFileExists(spelling);
  // A wildcard names a pattern, not one file, so it skips the resolver and comes back as typed.
  std::optional<ResolvedPath> resolved = HasWildcard(spelling) ? std::nullopt : ResolveName(spelling);
  found.path = resolved && resolved->exists ? resolved->path : std::string(spelling);
  return found;
}


std::optional<std::string> ListedFileSpelling(std::string_view listed_name) {
  if (listed_name.empty() || IsBadFileName(listed_name) || HasWildcard(listed_name) ||
      listed_name.find_first_of("/\\:") != std::string_view::npos) {
    return std::nullopt;
  }
  std::string directory;
  std::vector<ListedFile> files = ListedFiles("*.*", directory);
  const std::string wanted = UpperCased(listed_name);
  // ListedFiles gives the oldest first, so the walk from the end meets the newest match first.
  for (auto file = files.rbegin(); file != files.rend(); ++file) {
    if (UpperCased(file->name) == wanted) return file->name;
  }
  return std::nullopt;
}

}  // namespace orv::platform
