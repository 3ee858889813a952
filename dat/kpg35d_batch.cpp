#include "dat/kpg35d_batch.h"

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

constexpr DatVariant kVariant = DatVariant::kKpg35d;

void ConvertField(std::int64_t base, int r, FrequencyField field) {
  const std::int64_t x_position = FieldBytePosition(base, r, field, 3);
  const std::int64_t m_position = FieldBytePosition(base, r, field, 4);
  const MhzBytes before{ReadByte(x_position), ReadByte(m_position)};

  const MhzBytes after = MoveKpg35dField(before);
  if (after != before) AddChange();  // one for the field, whichever bytes moved

  // Both bytes go back every time, changed or not; no code byte here.
  WriteByte(x_position, after.x);
  WriteByte(m_position, after.m);
  EntryDone();
}

}  // namespace

void RunKpg35dBatch(bool& dat_handled) {
  if (!BatchStaysInsideFile(kVariant)) return;
  WalkDatFields(kVariant, [](const DatFieldPlace& place) {
    ConvertField(place.system_base, place.record, place.field);
  });
  dat_handled = true;
  PrintText("Proccessing Complete.");
  PrintNumber(static_cast<double>(ChangeCount()));
  PrintLine("Change(s) made.");
}

}  // namespace orv::dat
