// One run of a converter: the console it talks through, the data file it
// changes and the count of changes it reports. The driver makes one for the
// real program; previews, tests and fuzz checks make one over memory.
#pragma once

#include <string>
#include <string_view>

#include "platform/console_io.h"
#include "runtime/console.h"
#include "runtime/data_file.h"

namespace orv {

struct Run {
  explicit Run(platform::ConsoleIo& io, ByteStoreOpener opener = OpenDiskStore)
      : console(io), file(std::move(opener)) {}

  Console console;
  RadioDataFile file;
  // Frequency fields changed or Tunedit entries accepted; 0 at the start of a run.
  long change_count = 0;
};

// A converter's heading line: "Processing data file for TK-431..".
inline void PrintHeadingLine(Run& run, std::string_view radio) {
  run.console.PrintLine("Processing data file for " + std::string(radio) + "..");
}

// "Process Complete", the completion line of the converters that count nothing.
inline void PrintCompletionLine(Run& run) { run.console.PrintLine("Process Complete"); }

}  // namespace orv
