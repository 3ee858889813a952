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
  const orv::platform::StandardWrite shown = orv::platform::WriteStandardOutput(result.out);
  std::string err = result.err;
  if (!shown.ok) err += "orvantik-view: standard output: " + shown.reason + "\n";
  // Nothing more can be done when standard error takes nothing either: the
  // exit status still tells.
  orv::platform::WriteStandardError(err);
  return orv::view::ExitStatus(result, shown.ok);
}
