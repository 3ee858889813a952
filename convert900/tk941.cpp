#include "convert900/tk941.h"

#include "convert900/code_lowering.h"
#include "convert900/kpg25d_lists.h"

namespace orv {

void ConvertTk941(Run& run, const std::string& data_file_name) {
  PrintHeadingLine(run, kTk941Radio);
  RadioDataFile& file = run.file;
  file.Open(data_file_name);
  WalkKpg25dLists(file, [&file](const Kpg25dRecord& record) {
    ConvertFlaggedEntry(file, kTk941Window, Kpg25dRecordBytes(record));
    file.EntryDone();
  });
  PrintCompletionLine(run);
  file.Close();
}

}  // namespace orv
