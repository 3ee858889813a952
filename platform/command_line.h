// What the user typed after the program's name.
#pragma once

#include <string>
#include <vector>

namespace orv::platform {

// The whole text after the program name, as one line. POSIX: the arguments
// the shell made, each one blank apart. Windows: the process's own command
// line (its blanks as typed), without the quotes that group words there.
std::string CommandLineText(int argc, char** argv);

// The arguments one by one (UTF-8 on every system).
std::vector<std::string> CommandArguments(int argc, char** argv);

}  // namespace orv::platform
