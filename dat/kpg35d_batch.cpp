#include "dat/kpg35d_batch.h"

#include <cstdint>

#include "dat/batch_extent.h"
#include "dat/dat_layout.h"
#include "dat/dat_walk.h"
#include "dat/frequency_moves.h"
#include "runtime/entry_access.h"

namespace orv::dat {
namespace {

constexpr DatVariant kVariant = DatVariant::kKpg35d;

// Both bytes go back every time, changed or not; no code byte here. True
// when the field moved (one change for the field, whichever bytes moved).
inline bool ConvertField(EntryInCopy& file, std::int64_t x_position) {
  const std::int64_t m_position = x_position + 1;
  const int before = MhzWord({file.Read(x_position), file.Read(m_position)});

  const int after = MoveKpg35dWord(before);

  const MhzBytes written = MhzBytesOf(after);
  file.Write(x_position, written.x);
  file.Write(m_position, written.m);
  return after != before;
}

}  // namespace

bool RunKpg35dBatch(Run& run) {
  if (!BatchStaysInsideFile(run.file, kVariant)) return false;
  WalkDatFields(run.file, kVariant, [&run](const DatFieldPlace& place) {
    // The batch reads and writes FieldByte 3 and 4 (see DatFieldBytes).
    const std::int64_t x_position = FieldBytePosition(place.system_base, place.record, place.field, 3);
    ConvertEntry(run.file, x_position, x_position + 1, [&](EntryInCopy& entry) {
      if (ConvertField(entry, x_position)) ++run.change_count;
    });
  });
  run.file.SaveToMedium();
  run.console.PrintText("Proccessing Complete.");
  run.console.PrintNumber(static_cast<double>(run.change_count));
  run.console.PrintLine("Change(s) made.");
  return true;
}

}  // namespace orv::dat
