// orvantik-view: shows what a radio data file holds and what orvantik would
// change in it, in MHz, without ever writing to the file; and writes the
// converted copy to another file when asked.
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/file_head.h"
#include "platform/own_window.h"
#include "platform/standard_output.h"
#include "platform/standard_streams.h"
#include "platform/whole_file_write.h"
#include "view/own_window_view.h"
#include "view/view_command.h"

namespace {

// Shows one part of the answer; false when standard output took it not in
// full (told on stderr). Nothing more can be done when standard error takes
// nothing either: the exit status still tells.
bool Show(const orv::view::CommandResult& result) {
  const orv::platform::StandardWrite shown = orv::platform::WriteStandardOutput(result.out);
  std::string err = result.err;
  if (!shown.ok) err += "orvantik-view: standard output: " + shown.reason + "\n";
  orv::platform::WriteStandardError(err);
  return shown.ok;
}

int Run(int argc, char** argv) {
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
  // A window of its own: files dropped on the program, or a double click.
  if (orv::platform::ConsoleIsOwnWindow()) {
    if (auto parts = orv::view::OwnWindowView(args, files, orv::platform::OrdinaryFilesHere())) {
      bool shown = true;
      for (const orv::view::CommandResult& part : *parts) shown = Show(part) && shown;
      return orv::view::OwnWindowExitStatus(*parts, shown);
    }
  }
  orv::view::CommandResult result = orv::view::RunViewCommand(args, files);
  return orv::view::ExitStatus(result, Show(result));
}

}  // namespace

int main(int argc, char** argv) {
  const int status = Run(argc, argv);
  // A window opened for this run alone stays until its last lines are read.
  orv::platform::KeepOwnWindowUntilAKey();
  return status;
}
