// Standard output and standard error for the programs' plain reports (usage,
// version, the viewer's tables): every byte as it is (binary on Windows).
#pragma once

#include <string>
#include <string_view>

namespace orv::platform {

struct StandardWrite {
  bool ok = true;      // every byte is out
  std::string reason;  // else the system's words ("No space left on device")
};

StandardWrite WriteStandardOutput(std::string_view bytes);
StandardWrite WriteStandardError(std::string_view bytes);

}  // namespace orv::platform
