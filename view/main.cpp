// orvantik-view: shows what a radio data file holds and what orvantik would
// change in it, in MHz, without ever writing to the file.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_head.h"
#include "platform/standard_streams.h"
#include "view/view_command.h"

int main(int argc, char** argv) {
  orv::platform::OpenClosedStandardStreams();
  orv::platform::KeepBrokenPipesFromEndingTheRun();
  std::vector<std::string> args(argv + 1, argv + argc);
  orv::view::CommandResult result = orv::view::RunViewCommand(args, orv::platform::ReadFileHead);
  std::fwrite(result.out.data(), 1, result.out.size(), stdout);
  std::fwrite(result.err.data(), 1, result.err.size(), stderr);
  if (std::fflush(stdout) != 0 && result.exit_code == 0) return 1;
  return result.exit_code;
}
