#include "convert800/tk930.h"

#include "convert800/kpg5d_grid.h"
#include "runtime/console.h"
#include "runtime/data_file.h"

namespace orv {

void ConvertTk930(const std::string& data_file_name, Tk930Variant variant) {
  const Kpg5dGrid& grid = Kpg5dGridFor(variant);
  PrintLine(grid.heading);
  OpenRadioDataFile(data_file_name);
  ForEachKpg5dSlot(grid, [](int, int, std::int64_t position) {
    CodeBytes code;
    code.low = ReadByte(position);
    code.high = ReadByte(position + 1);
    const CodeBytes written = RaiseKpg5dCode(code);
    // Every slot goes back, changed or not (a short file grows to the grid's end).
    WriteByte(position, written.low);
    WriteByte(position + 1, written.high);
    EntryDone();
  });
  CloseRadioDataFile();
  PrintCompletionLine();
}

}  // namespace orv
