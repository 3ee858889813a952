#include "convert800/tk940.h"

#include "convert800/tk940_steps.h"
#include "convert900/kpg25d_lists.h"
#include "runtime/console.h"
#include "runtime/data_file.h"

namespace orv {

void ConvertTk940(const std::string& data_file_name) {
  PrintLine("Processing data file for TK-940..");
  OpenRadioDataFile(data_file_name);
  WalkKpg25dLists([](const Kpg25dRecord& record) {
    const std::int64_t low_position = record.position + kKpg25dCodeLowOffset;
    const std::int64_t high_position = record.position + kKpg25dCodeHighOffset;
    const std::int64_t flag_position = record.position + kKpg25dFlagOffset;
    CodeBytes code;
    code.low = ReadByte(low_position);
    code.high = ReadByte(high_position);
    const int flag = ReadByte(flag_position);
    // The flag byte is not looked at, only written back with each step.
    ApplyTk940Steps(code, [&](const CodeBytes& raised) {
      WriteByte(low_position, raised.low);
      WriteByte(high_position, raised.high);
      WriteByte(flag_position, flag);
    });
    EntryDone();
  });
  CloseRadioDataFile();
  PrintCompletionLine();
}

}  // namespace orv
