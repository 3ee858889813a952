// orvantik-view: shows what a radio data file holds and what orvantik would
// change in it, in MHz, without ever writing to the file; and writes the
// converted copy to another file when asked.
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/file_head.h"
#include "platform/standard_output.h"
#include "platform/standard_streams.h"
#include "platform/whole_file_write.h"
#include "view/view_command.h"

int main(int argc, char** argv) {
  orv::platform::OpenClosedStandardStreams();
  orv::platform::KeepBrokenPipesFromEndingTheRun();
  std::vector<std::string> args = orv::platform::CommandArguments(argc, argv);
  const orv::view::ViewFiles files{
      orv::platform::ReadFileHead,
      [](const std::string& path, const std::vector<std::uint8_t>& bytes, bool replace) {
        return orv::platform::WriteWholeFile(path, bytes, replace);
      },
      [](const std::string& a, const std::string& b) {
        return orv::platform::SameExistingFile(a, b);
      }};
  orv::view::CommandResult result = orv::view::RunViewCommand(args, files);
  const bool shown = orv::platform::WriteStandardOutput(result.out).ok;
  orv::platform::WriteStandardError(result.err);
  if (!shown && result.exit_code == 0) return 1;
  return result.exit_code;
}
