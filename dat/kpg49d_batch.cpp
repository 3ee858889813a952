#include "dat/kpg49d_batch.h"

#include <cstdint>

#include "dat/batch_extent.h"
#include "dat/dat_layout.h"
#include "dat/dat_walk.h"
#include "dat/frequency_moves.h"
#include "runtime/entry_access.h"

namespace orv::dat {
namespace {

constexpr DatVariant kVariant = DatVariant::kKpg49d;

// All three bytes go back every time, changed or not. True when the
// frequency moved (a code byte change alone is no frequency change).
inline bool ConvertField(EntryInCopy& file, FrequencyField field, std::int64_t x_position,
                         std::int64_t code_position) {
  const std::int64_t m_position = x_position + 1;
  const int before = MhzWord({file.Read(x_position), file.Read(m_position)});
  int code = file.Read(code_position);

  const int after = MoveKpg49dWord(field, before);
  if (code == 0x33) code = 0x32;

  const MhzBytes written = MhzBytesOf(after);
  file.Write(x_position, written.x);
  file.Write(m_position, written.m);
  file.Write(code_position, code);
  return after != before;
}

}  // namespace

bool RunKpg49dBatch(Run& run) {
  if (!BatchStaysInsideFile(run.file, kVariant)) return false;
  WalkDatFields(run.file, kVariant, [&run](const DatFieldPlace& place) {
    // The batch reads and writes FieldByte 3 and 4 and the code byte (see
    // DatFieldBytes); positions worked out here, not taken from the entry's
    // description, cost a fifth of the field's instructions less.
    const std::int64_t x_position = FieldBytePosition(place.system_base, place.record, place.field, 3);
    const std::int64_t code_position = CodeBytePosition(place.system_base, place.record, place.field);
    ConvertEntry(run.file, x_position, code_position, [&](EntryInCopy& entry) {
      if (ConvertField(entry, place.field, x_position, code_position)) ++run.change_count;
    });
  });
  run.file.SaveToMedium();
  run.console.PrintText("Proccessing Complete. ");
  run.console.PrintNumber(static_cast<double>(run.change_count));
  run.console.PrintLine("Chanage(s) made.");
  return true;
}

}  // namespace orv::dat
