// The few command lines the driver hands to the command interpreter, carried
// out here without any shell: "erase NAME" and "dir PATTERN /od > FILE".
// Anything else is ignored. The outcome is not reported, but for one: with no
// file descriptor left, a "dir" throws OutOfFileHandles (names.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv::platform {

void RunCommandLine(std::string_view command_line);

// The text of the listing that this run's "dir" wrote under the name, read
// back through the descriptor it was written with, never by the name again
// (another program may have put another file there meanwhile); nullopt when
// the run holds no listing under that name. The listing is closed then. Once
// the run has made its listing, "erase" of that name removes only the
// listing itself, never another file found under the name.
std::optional<std::string> ReadListingMadeByThisRun(std::string_view name);

}  // namespace orv::platform
