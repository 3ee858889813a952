#include "convert800/tk940.h"

#include "convert800/tk940_steps.h"
#include "convert900/kpg25d_lists.h"

namespace orv {

void ConvertTk940(Run& run, const std::string& data_file_name) {
  PrintHeadingLine(run, kTk940Radio);
  RadioDataFile& file = run.file;
  file.Open(data_file_name);
  WalkKpg25dLists(file, [&file](const Kpg25dRecord& record) {
    const EntryBytes entry = Kpg25dRecordBytes(record);
    CodeBytes code;
    code.low = file.ReadByte(entry.frequency[0]);
    code.high = file.ReadByte(entry.frequency[1]);
    const int flag = file.ReadByte(entry.mark);
    // The flag byte is not looked at, only written back with each step. One
    // capture, so that a step costs no allocation.
    struct Record {
      RadioDataFile& file;
      const EntryBytes& entry;
      int flag;
    } at{file, entry, flag};
    ApplyTk940Steps(code, [&at](const CodeBytes& raised) {
      at.file.WriteByte(at.entry.frequency[0], raised.low);
      at.file.WriteByte(at.entry.frequency[1], raised.high);
      at.file.WriteByte(at.entry.mark, at.flag);
    });
    file.EntryDone();
  });
  PrintCompletionLine(run);
  file.Close();
}

}  // namespace orv
