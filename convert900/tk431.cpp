#include "convert900/tk431.h"

#include "convert900/code_lowering.h"
#include "convert900/kpg16d_layout.h"
#include "runtime/entry_access.h"

namespace orv {

void ConvertTk431(Run& run, const std::string& data_file_name) {
  PrintHeadingLine(run, kTk431Radio);
  RadioDataFile& file = run.file;
  file.Open(data_file_name);
  file.RunBatch([&] {
    WalkKpg16dEntries(file, [&file](const Kpg16dEntry& place) {
      const EntryBytes bytes = Kpg16dEntryBytes(place);
      ConvertEntry(file, bytes, [&bytes](auto& entry) { ConvertFlaggedEntry(entry, kTk431Window, bytes); });
    });
  });
  PrintCompletionLine(run);
  file.Close();
}

}  // namespace orv
