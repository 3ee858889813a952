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
  // The console tells the data file when the screen is about to change and
  // when a reply came: the run's changes reach the file before anyone can
  // look, and the file is read anew after a wait.
  explicit Run(platform::ConsoleIo& io, ByteStoreOpener opener = OpenDiskStore)
      : console(io), file(std::move(opener)) {
    console.SetHook([this](ConsoleMoment moment) {
      switch (moment) {
        case ConsoleMoment::kBeforeOutput: file.Commit(); break;
        case ConsoleMoment::kBeforeReport: file.CommitBeforeReport(); break;
        case ConsoleMoment::kAfterReply: file.Reread(); break;
      }
    });
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  Console console;
  RadioDataFile file;
  // Frequency fields changed or Tunedit entries accepted; 0 at the start of a run.
  long change_count = 0;
};

// A converter's heading line: "Processing data file for TK-431..".
inline void PrintHeadingLine(Run& run, std::string_view radio) {
  run.console.PrintLine("Processing data file for " + std::string(radio) + "..");
}

// "Process Complete", the completion line of the converters that count
// nothing: the file is saved (on the medium, its name its own) and closed
// first, so that the line is never followed by a failure of the file.
inline void CloseAndPrintCompletionLine(Run& run) {
  run.file.Close();
  run.console.PrintLine("Process Complete");
}

}  // namespace orv
