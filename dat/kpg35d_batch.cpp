#include "dat/kpg35d_batch.h"

#include <cstdint>

#include "dat/batch_extent.h"
#include "dat/dat_layout.h"
#include "dat/dat_walk.h"
#include "dat/frequency_moves.h"

namespace orv::dat {
namespace {

constexpr DatVariant kVariant = DatVariant::kKpg35d;

void ConvertField(Run& run, const EntryBytes& entry) {
  RadioDataFile& file = run.file;
  const std::int64_t x_position = entry.frequency[2];
  const std::int64_t m_position = entry.frequency[3];
  const MhzBytes before{file.ReadByte(x_position), file.ReadByte(m_position)};

  const MhzBytes after = MoveKpg35dField(before);
  if (after != before) ++run.change_count;  // one for the field, whichever bytes moved

  // Both bytes go back every time, changed or not; no code byte here.
  file.WriteByte(x_position, after.x);
  file.WriteByte(m_position, after.m);
  file.EntryDone();
}

}  // namespace

bool RunKpg35dBatch(Run& run) {
  if (!BatchStaysInsideFile(run.file, kVariant)) return false;
  WalkDatFields(run.file, kVariant, [&run](const DatFieldPlace& place) {
    ConvertField(run, DatFieldBytes(kVariant, place.system_base, place.record, place.field));
  });
  run.file.Finish();
  run.console.PrintText("Proccessing Complete.");
  run.console.PrintNumber(static_cast<double>(run.change_count));
  run.console.PrintLine("Change(s) made.");
  return true;
}

}  // namespace orv::dat
