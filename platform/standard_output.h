// Standard output and standard error for the programs' plain reports (usage,
// version, the viewer's tables): every byte as it is (binary on Windows).
#pragma once

#include <string_view>

namespace orv::platform {

// False when not every byte could be written.
bool WriteStandardOutput(std::string_view bytes);
bool WriteStandardError(std::string_view bytes);

}  // namespace orv::platform
