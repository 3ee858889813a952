// orvantik: moves the channel frequencies of one radio data file into 902-928 MHz.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "driver/driver.h"
#include "platform/signals.h"
#include "platform/terminal.h"

namespace {

// The table of extensions follows the dispatch of the driver (driver.cpp).
constexpr std::string_view kUsage =
    "Usage: orvantik [FILE]\n"
    "Moves the channel frequencies held in a Kenwood radio data file into the\n"
    "902-928 MHz band. FILE is the file saved by the radio programming package;\n"
    "its extension (in any case) says which radio it is for:\n"
    "  .900        TK-431 (KPG16D)            935-940 MHz moved down into the band\n"
    "  .910        TK-941 (KPG25D)            935-940 MHz moved down into the band\n"
    "  .810        TK-940 (KPG25D)            851-870 MHz moved up into the band\n"
    "  .DAT        TK-481/981 (KPG49D) or TK-481 (KPG35D), told apart by the file:\n"
    "              935-939 and 896-900 MHz moved by the batch, or typed in Tunedit\n"
    "  .B80        TK-930 (KPG5D)             851-870 MHz moved up into the band\n"
    "  .F80        TK-930HD (KPG5D)           851-870 MHz moved up into the band\n"
    "  .B90, .F90  TK-931, TK-931HD: no longer supported (a notice, no change)\n"
    "\n"
    "The file is changed in place and no copy is kept: copy it first. To look\n"
    "before converting, run 'orvantik-view --preview FILE', which changes nothing;\n"
    "'orvantik-view --convert-to OUT FILE' writes the converted file to OUT and\n"
    "leaves FILE as it was: a dry run that keeps the original as its backup.\n"
    "Convert a TK-940 (.810) file only once: a second run raises codes again.\n"
    "\n"
    "Without FILE, the newest data file of one kind in the current directory is\n"
    "offered: the newest .910 file if there is one, else the newest .900 file,\n"
    "else the newest .DAT file (only names of 8 characters or fewer with a\n"
    "3-character extension are looked at). Any reply but N takes the offered file,\n"
    "Enter included; N asks for a name. With no such file, a name is asked for.\n"
    "For a DAT file, E at the mode question starts Tunedit, where the frequency of\n"
    "one group is typed in; any other reply, Enter included, runs the batch.\n"
    "\n"
    "Exit codes: 0 after a run, also when the file is not found or its extension\n"
    "is none of the above (nothing is changed then); 255 after a failure report\n"
    "such as \"Permission denied\" or \"Overflow\" (the file keeps the changes\n"
    "made before it).\n"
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
