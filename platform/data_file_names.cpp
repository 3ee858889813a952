#include "platform/data_file_names.h"

#include "platform/names.h"

namespace orv::platform {

FoundDataFile FindDataFile(std::string_view spelling) {
  FoundDataFile found;
  found.present = OrdinaryFileExists(spelling);
  std::optional<ResolvedPath> resolved = HasWildcard(spelling) ? std::nullopt : ResolveName(spelling);
  found.path = resolved && resolved->exists ? resolved->path : std::string(spelling);
  return found;
}

}  // namespace orv::platform
