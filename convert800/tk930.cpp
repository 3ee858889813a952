/*
 * Raises the code words of a TK-930 or TK-930HD file: both entry points share one routine and
 * differ only in the grid they pass, which supplies the heading's radio name and the slot
 * positions.
 */
#include "convert800/tk930.h"

#include "convert800/kpg5d_grid.h"
#include "runtime/entry_access.h"

namespace orv {
namespace {

void ConvertKpg5dGrid(Run& run, const std::string& data_file_name, const Kpg5dGrid& grid) {
  PrintHeadingLine(run, grid.radio);
  RadioDataFile& file = run.file;
  file.Open(data_file_name);
  ForEachKpg5dSlot(grid, [&file](int, int, std::int64_t position) {
    const EntryBytes slot = Kpg5dSlotBytes(position);
    ConvertEntry(file, slot, [&slot](EntryInCopy& entry) {
      CodeBytes code;
      code.low = entry.Read(slot.frequency[0]);
      code.high = entry.Read(slot.frequency[1]);
      // 0x7BE1 becomes 0x8BD1 (0xE1 + 0xF0 carries one into the high byte), which lies above both
      // windows, so converting the result again leaves it alone.
      const CodeBytes written = RaiseKpg5dCode(code);
      // Every slot goes back, changed or not (a short file grows to the grid's end).
      entry.Write(slot.frequency[0], written.low);
      entry.Write(slot.frequency[1], written.high);
    });
  });
  CloseAndPrintCompletionLine(run);
}

}  // namespace

void ConvertTk930(Run& run, const std::string& data_file_name) {
  ConvertKpg5dGrid(run, data_file_name, kTk930Grid);
}

void ConvertTk930Hd(Run& run, const std::string& data_file_name) {
  ConvertKpg5dGrid(run, data_file_name, kTk930HdGrid);
}

}  // namespace orv
