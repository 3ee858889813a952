// orvantik-view: shows what a radio data file holds and what orvantik would
// change in it, in MHz, without ever writing to the file.
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/file_head.h"
#include "platform/standard_output.h"
#include "platform/standard_streams.h"
#include "view/view_command.h"

int main(int argc, char** argv) {
  orv::platform::OpenClosedStandardStreams();
  orv::platform::KeepBrokenPipesFromEndingTheRun();
  std::vector<std::string> args = orv::platform::CommandArguments(argc, argv);
  orv::view::CommandResult result = orv::view::RunViewCommand(args, orv::platform::ReadFileHead);
  const bool shown = orv::platform::WriteStandardOutput(result.out).ok;
  orv::platform::WriteStandardError(result.err);
  if (!shown && result.exit_code == 0) return 1;
  return result.exit_code;
}
