// The run driver: one run from the cleared screen to the exit code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "driver/models.h"
#include "platform/console_io.h"
#include "runtime/run.h"

namespace orv {

// The data file name as the command line gives it: leading blanks dropped,
// a to z made upper case, trailing blanks kept. Empty when no name was given.
std::string DataFileNameFromCommandLine(std::string_view command_line);
// The same name as typed, not upper-cased: what the file is looked up by.
std::string SpellingFromCommandLine(std::string_view command_line);

// The model number of the extension table for a data file name (kNone when
// the extension is not known). It does not look at the disk.
ModelCode ModelCodeForName(std::string_view data_file_name);

// Runs what the dispatch table holds for a model number: a converter, a
// notice, the "not found" line, or nothing (kNone).
void RunModelRoutine(Run& run, ModelCode model_code, const std::string& data_file_name);

// One whole run on this console: the screen cleared, the file named or
// offered, the banner, the model the extension gives, its converter or notice,
// and the failure report; returns the exit code (0 after a normal run or a
// break, 255 after a failure report). Names are looked up on the disk; the
// data file opens through opener (the disk for the program, memory for the
// web page, whose one file is also what the current directory holds).
int RunDriver(std::string_view command_line, platform::ConsoleIo& io,
              const ByteStoreOpener& opener = OpenDiskStore);

// The whole answer to a command line that asks for no run (--help, -h, /?,
// --version), or nothing.
std::optional<std::string> WholeAnswer(std::string_view command_line);

}  // namespace orv
