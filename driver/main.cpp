// orvantik: moves the channel frequencies of one radio data file into 902-928 MHz.
#include <cerrno>
#include <cstdio>
#include <cstring>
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

// Writes a text that is the whole answer (--help, --version); a screen that
// takes it not in full is told on stderr and the exit status says so, as in
// a run.
int Answer(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) {
    return 0;
  }
  const std::string reason = std::strerror(errno);
  std::fprintf(stderr, "orvantik: standard output: %s\n", reason.c_str());
  return 255;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: no data file may become the screen or the keyboard.
  orv::platform::OpenClosedStandardStreams();
  orv::platform::KeepBrokenPipesFromEndingTheRun();
  std::string command_line = CommandLine(argc, argv);
  if (command_line == "--help" || command_line == "-h" || command_line == "/?") {
    return Answer(orv::UsageText());
  }
  if (command_line == "--version") return Answer(std::string("orvantik ") + ORVANTIK_VERSION + "\n");
  orv::platform::InstallStopSignals();
  std::unique_ptr<orv::platform::ConsoleIo> console = orv::platform::MakeStandardConsole();
  return orv::RunDriver(command_line, *console);
}
