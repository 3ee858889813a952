// orvantik: moves the channel frequencies of one radio data file into 902-928 MHz.
#include <memory>
#include <string>
#include <string_view>

#include "driver/driver.h"
#include "platform/command_line.h"
#include "platform/signals.h"
#include "platform/standard_output.h"
#include "platform/terminal.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: orvantik [FILE]\n"
    "Moves the channel frequencies held in a Kenwood radio data file into the\n"
    "902-928 MHz band, in place. FILE is the data file (extension 900, 910, 810,\n"
    "DAT, B80 or F80); without it the newest data file of the current directory\n"
    "is offered, or a name is asked for.\n"
    "  --help, -h, /?   show this text\n"
    "  --version        show the version\n";

}  // namespace

int main(int argc, char** argv) {
  std::string command_line = orv::platform::CommandLineText(argc, argv);
  if (command_line == "--help" || command_line == "-h" || command_line == "/?") {
    orv::platform::WriteStandardOutput(kUsage);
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
