// orvantik: moves the channel frequencies of one radio data file into 902-928 MHz.
#include <memory>
#include <string>
#include <string_view>

#include "driver/driver.h"
#include "driver/usage.h"
#include "platform/command_line.h"
#include "platform/signals.h"
#include "platform/standard_output.h"
#include "platform/standard_streams.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  // Before anything is opened: no data file may become the screen or the keyboard.
  orv::platform::OpenClosedStandardStreams();
  orv::platform::KeepBrokenPipesFromEndingTheRun();
  std::string command_line = orv::platform::CommandLineText(argc, argv);
  if (command_line == "--help" || command_line == "-h" || command_line == "/?") {
    orv::platform::WriteStandardOutput(orv::UsageText());
    return 0;
  }
  if (command_line == "--version") {
    orv::platform::WriteStandardOutput("orvantik " ORVANTIK_VERSION "\n");
    return 0;
  }
  orv::platform::InstallStopSignals();
  std::unique_ptr<orv::platform::ConsoleIo> console = orv::platform::MakeStandardConsole();
  return orv::RunDriver(command_line, *console);
}
