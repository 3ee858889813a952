// orvantik: moves the channel frequencies of one radio data file into 902-928 MHz.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "driver/driver.h"
#include "driver/usage.h"
#include "platform/signals.h"
#include "platform/standard_streams.h"
#include "platform/terminal.h"

namespace {

// The whole text after the program name, as one line.
std::string CommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line.push_back(' ');
    line.append(argv[i]);
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: no data file may become the screen or the keyboard.
  orv::platform::OpenClosedStandardStreams();
  orv::platform::KeepBrokenPipesFromEndingTheRun();
  std::string command_line = CommandLine(argc, argv);
  if (command_line == "--help" || command_line == "-h" || command_line == "/?") {
    const std::string usage = orv::UsageText();
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    return 0;
  }
  if (command_line == "--version") {
    std::printf("orvantik %s\n", ORVANTIK_VERSION);
    return 0;
  }
  orv::platform::InstallStopSignals();
  std::unique_ptr<orv::platform::ConsoleIo> console = orv::platform::MakeStandardConsole();
  return orv::RunDriver(command_line, *console);
}
