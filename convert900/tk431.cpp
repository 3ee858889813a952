#include "convert900/tk431.h"

#include "convert900/code_lowering.h"
#include "convert900/kpg16d_layout.h"
#include "runtime/console.h"
#include "runtime/data_file.h"

namespace orv {

void ConvertTk431(const std::string& data_file_name) {
  PrintLine("Processing data file for TK-431..");
  OpenRadioDataFile(data_file_name);
  WalkKpg16dEntries([](const Kpg16dEntry& entry) {
    ConvertFlaggedEntry(kTk431Window, entry.low_position, entry.high_position,
                        entry.flag_position);
    EntryDone();
  });
  CloseRadioDataFile();
  PrintCompletionLine();
}

}  // namespace orv
