// Names and replies shown on a terminal: a file name is whatever bytes the
// file system holds, and a reply whatever was typed or piped in; neither may
// drive the terminal (clear the screen, move the cursor, forge lines).
#pragma once

#include <string>
#include <string_view>

namespace orv::platform {

// The text as a terminal may show it: printable ASCII and valid UTF-8 as they
// are; C0 and C1 controls (also C1 written in UTF-8), the Unicode direction
// marks and overrides, DEL and bytes that are not valid UTF-8 as "\xNN", one
// for each byte.
std::string ShownForTerminal(std::string_view text);

}  // namespace orv::platform
