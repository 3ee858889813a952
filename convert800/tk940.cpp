/*
 * Raises the record code words of a TK-940 file: the list walk picks the records and the two steps
 * decide what is written.
 */
#include "convert800/tk940.h"

#include "convert800/tk940_steps.h"
#include "convert900/kpg25d_lists.h"
#include "runtime/entry_access.h"

namespace orv {

void ConvertTk940(Run& run, const std::string& data_file_name) {
  PrintHeadingLine(run, kTk940Radio);
  RadioDataFile& file = run.file;
  file.Open(data_file_name);
  // A list start that overflows ends the run inside this walk, before the completion line.
  WalkKpg25dLists(file, [&file](const Kpg25dRecord& record) {
    const EntryBytes bytes = Kpg25dRecordBytes(record);
    ConvertEntry(file, bytes, [&bytes](EntryInCopy& entry) {
      CodeBytes code;
      code.low = entry.Read(bytes.frequency[0]);
      code.high = entry.Read(bytes.frequency[1]);
      const int flag = entry.Read(bytes.mark);
      // The flag byte is not looked at, only written back with each step.
      ApplyTk940Steps(code, [&](const CodeBytes& raised) {
        // Reached twice for 0x72E0, writing 0x82D0 and then 0x94F0; never for a code above 0x85FF.
        entry.Write(bytes.frequency[0], raised.low);
        entry.Write(bytes.frequency[1], raised.high);
        entry.Write(bytes.mark, flag);
      });
    });
  });
  CloseAndPrintCompletionLine(run);
}

}  // namespace orv
