#include "dat/kpg49d_batch.h"

#include <cstdint>

#include "dat/batch_extent.h"
#include "dat/dat_layout.h"
#include "dat/dat_walk.h"
#include "dat/frequency_moves.h"
#include "runtime/change_count.h"
#include "runtime/console.h"
#include "runtime/data_file.h"

namespace orv::dat {
namespace {

constexpr DatVariant kVariant = DatVariant::kKpg49d;

void ConvertField(std::int64_t base, int r, FrequencyField field) {
  const std::int64_t x_position = FieldBytePosition(base, r, field, 3);
  const std::int64_t m_position = FieldBytePosition(base, r, field, 4);
  const std::int64_t code_position = CodeBytePosition(base, r, field);
  const MhzBytes before{ReadByte(x_position), ReadByte(m_position)};
  int code = ReadByte(code_position);

  const MhzBytes after = MoveKpg49dField(field, before);
  if (code == 0x33) code = 0x32;
  // A code byte change alone is no frequency change.
  if (after != before) AddChange();

  // All three bytes go back every time, changed or not.
  WriteByte(x_position, after.x);
  WriteByte(m_position, after.m);
  WriteByte(code_position, code);
  EntryDone();
}

}  // namespace

void RunKpg49dBatch(bool& dat_handled) {
  if (!BatchStaysInsideFile(kVariant)) return;
  WalkDatFields(kVariant, [](const DatFieldPlace& place) {
    ConvertField(place.system_base, place.record, place.field);
  });
  dat_handled = true;
  PrintText("Proccessing Complete. ");
  PrintNumber(static_cast<double>(ChangeCount()));
  PrintLine("Chanage(s) made.");
}

}  // namespace orv::dat
