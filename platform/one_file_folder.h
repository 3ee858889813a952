// A folder that holds only one file: where the web page's run looks names up,
// so that a name is found (or not) exactly as when orvantik is started with
// that name in a folder holding only the file. POSIX side only: the page is
// built for a POSIX system in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv::platform {

// Makes folder (created when missing) hold nothing but a file called name
// with bytes, and makes it the current directory. A name that no file can
// have (empty, "." or "..", one holding "/" or a NUL byte, longer than 255
// bytes) leaves the folder empty, as a folder holding it cannot exist. False
// when the folder cannot be made, entered or filled.
bool EnterOneFileFolder(const std::string& folder, const std::string& name,
                        const std::vector<std::uint8_t>& bytes);

}  // namespace orv::platform
