#include "convert900/tk941.h"

#include "convert900/code_lowering.h"
#include "convert900/kpg25d_lists.h"
#include "runtime/console.h"
#include "runtime/data_file.h"

namespace orv {

void ConvertTk941(const std::string& data_file_name) {
  PrintLine("Processing data file for TK-941..");
  OpenRadioDataFile(data_file_name);
  WalkKpg25dLists([](const Kpg25dRecord& record) {
    ConvertFlaggedEntry(kTk941Window, record.position + kKpg25dCodeLowOffset,
                        record.position + kKpg25dCodeHighOffset,
                        record.position + kKpg25dFlagOffset);
    EntryDone();
  });
  CloseRadioDataFile();
  PrintCompletionLine();
}

}  // namespace orv
