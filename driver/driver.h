// The run driver: one run from the cleared screen to the exit code.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// The data file name as the command line gives it: leading blanks dropped,
// a to z made upper case, trailing blanks kept. Empty when no name was given.
std::string DataFileNameFromCommandLine(std::string_view command_line);
// The same name as typed, not upper-cased: what the file is looked up by.
std::string SpellingFromCommandLine(std::string_view command_line);

// The model number of the extension table for a data file name (0 when the
// extension is not known). It does not look at the disk.
int ModelCodeForName(std::string_view data_file_name);

// Runs what the dispatch table holds for a model number: a converter, a
// notice, or nothing (0 and unknown numbers).
void RunModelRoutine(int model_code, const std::string& data_file_name);

// One whole run on the console and data-file seams in use; returns the exit
// code (0 after a normal run or a break, 255 after a failure report).
int RunDriver(std::string_view command_line);

}  // namespace orv
