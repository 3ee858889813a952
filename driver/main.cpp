// orvantik: moves the channel frequencies of one radio data file into 902-928 MHz.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "driver/driver.h"
#include "platform/signals.h"
#include "platform/terminal.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: orvantik [FILE]\n"
    "Moves the channel frequencies held in a Kenwood radio data file into the\n"
    "902-928 MHz band, in place. FILE is the data file (extension 900, 910, 810,\n"
    "DAT, B80 or F80); without it the newest data file of the current directory\n"
    "is offered, or a name is asked for.\n"
    "To try it first: orvantik-view --convert-to OUT FILE writes the converted copy\n"
    "to OUT and leaves FILE as it is, a dry run and a backup in one step.\n"
    "  --help, -h, /?   show this text\n"
    "  --version        show the version\n";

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
  std::string command_line = CommandLine(argc, argv);
  if (command_line == "--help" || command_line == "-h" || command_line == "/?") {
    std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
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
