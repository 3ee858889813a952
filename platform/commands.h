// The few command lines the driver hands to the command interpreter, carried
// out here without any shell: "erase NAME" and "dir PATTERN /od > FILE".
// Anything else is ignored. The outcome is not reported.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv::platform {

void RunCommandLine(std::string_view command_line);

// True when the name designates the listing that a "dir" of this run made
// (not a file or link put there by another program since).
bool IsListingMadeByThisRun(std::string_view name);

// The whole content of a small text file (the listing), or nullopt. A link is
// not followed.
std::optional<std::string> ReadTextFile(std::string_view name);

}  // namespace orv::platform
