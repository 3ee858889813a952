/*
 * Joins the arguments after the program name with blanks, or lists them; an argc of 0 gives an
 * empty result.
 */
#include "platform/command_line.h"

namespace orv::platform {

std::string CommandLineText(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line.push_back(' ');
    line.append(argv[i]);
  }
  return line;
}

std::vector<std::string> CommandArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace orv::platform
