#include "convert900/tk941.h"

#include "convert900/code_lowering.h"
#include "convert900/kpg25d_lists.h"
#include "runtime/entry_access.h"

namespace orv {

void ConvertTk941(Run& run, const std::string& data_file_name) {
  PrintHeadingLine(run, kTk941Radio);
  RadioDataFile& file = run.file;
  file.Open(data_file_name);
  file.RunBatch([&] {
    WalkKpg25dLists(file, [&file](const Kpg25dRecord& record) {
      const EntryBytes bytes = Kpg25dRecordBytes(record);
      ConvertEntry(file, bytes, [&bytes](auto& entry) { ConvertFlaggedEntry(entry, kTk941Window, bytes); });
    });
  });
  PrintCompletionLine(run);
  file.Close();
}

}  // namespace orv
