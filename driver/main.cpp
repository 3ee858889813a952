// orvantik: moves the channel frequencies of one radio data file into 902-928 MHz.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "driver/driver.h"
#include "platform/command_line.h"
#include "platform/own_window.h"
#include "platform/signals.h"
#include "platform/standard_output.h"
#include "platform/standard_streams.h"
#include "platform/terminal.h"

namespace {

// Writes a text that is the whole answer (--help, --version); a screen that
// takes it not in full is told on stderr and the exit status says so, as in
// a run.
int Answer(const std::string& text) {
  const orv::platform::StandardWrite written = orv::platform::WriteStandardOutput(text);
  if (written.ok) return 0;
  orv::platform::WriteStandardError("orvantik: standard output: " + written.reason + "\n");
  return 255;
}

// The whole run, whatever way it ends.
int Run(int argc, char** argv) {
  // Before anything is opened: no data file may become the screen or the keyboard.
  orv::platform::OpenClosedStandardStreams();
  orv::platform::KeepBrokenPipesFromEndingTheRun();
  std::string command_line = orv::platform::CommandLineText(argc, argv);
  if (std::optional<std::string> answer = orv::WholeAnswer(command_line)) return Answer(*answer);
  orv::platform::InstallStopSignals();
  std::unique_ptr<orv::platform::ConsoleIo> console = orv::platform::MakeStandardConsole();
  return orv::RunDriver(command_line, *console);
}

}  // namespace

int main(int argc, char** argv) {
  const int status = Run(argc, argv);
  // A window opened for this run alone stays until its last lines are read.
  orv::platform::KeepOwnWindowUntilAKey();
  return status;
}
