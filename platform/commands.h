// The few command lines the driver hands to the command interpreter, carried
// out here without any shell: "erase NAME" and "dir PATTERN /od > FILE".
// Anything else is ignored. The outcome is not reported.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv::platform {

void RunCommandLine(std::string_view command_line);

// The whole content of a small text file (the listing), or nullopt.
std::optional<std::string> ReadTextFile(std::string_view name);

}  // namespace orv::platform
