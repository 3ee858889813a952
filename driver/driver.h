// The run driver: one run from the cleared screen to the exit code.
#pragma once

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

// One whole run on this console and the disk; returns the exit code (0 after
// a normal run or a break, 255 after a failure report).
int RunDriver(std::string_view command_line, platform::ConsoleIo& io);

}  // namespace orv
