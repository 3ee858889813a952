#include "dat/kpg49d_batch.h"

#include <cstdint>

#include "dat/batch_extent.h"
#include "dat/dat_layout.h"
#include "dat/dat_walk.h"
#include "dat/frequency_moves.h"

namespace orv::dat {
namespace {

constexpr DatVariant kVariant = DatVariant::kKpg49d;

void ConvertField(Run& run, FrequencyField field, const EntryBytes& entry) {
  RadioDataFile& file = run.file;
  const std::int64_t x_position = entry.frequency[2];
  const std::int64_t m_position = entry.frequency[3];
  const std::int64_t code_position = entry.mark;
  const MhzBytes before{file.ReadByte(x_position), file.ReadByte(m_position)};
  int code = file.ReadByte(code_position);

  const MhzBytes after = MoveKpg49dField(field, before);
  if (code == 0x33) code = 0x32;
  // A code byte change alone is no frequency change.
  if (after != before) ++run.change_count;

  // All three bytes go back every time, changed or not.
  file.WriteByte(x_position, after.x);
  file.WriteByte(m_position, after.m);
  file.WriteByte(code_position, code);
  file.EntryDone();
}

}  // namespace

bool RunKpg49dBatch(Run& run) {
  if (!BatchStaysInsideFile(run.file, kVariant)) return false;
  WalkDatFields(run.file, kVariant, [&run](const DatFieldPlace& place) {
    ConvertField(run, place.field,
                 DatFieldBytes(kVariant, place.system_base, place.record, place.field));
  });
  run.file.Finish();
  run.console.PrintText("Proccessing Complete. ");
  run.console.PrintNumber(static_cast<double>(run.change_count));
  run.console.PrintLine("Chanage(s) made.");
  return true;
}

}  // namespace orv::dat
