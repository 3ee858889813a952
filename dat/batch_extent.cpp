/*
 * Measures a batch's reach by reading the pointer table and group counts, stopping at the first
 * position past the file's end.
 */
#include "dat/batch_extent.h"

namespace orv::dat {

bool BatchStaysInsideFile(RadioDataFile& file, DatVariant variant) {
  const std::int64_t size = file.Size();
  if (SystemPointerHighPosition(kSystemCount) > size) return false;
  for (int s = 1; s <= kSystemCount; ++s) {
    const int low = file.ReadByte(SystemPointerLowPosition(s));
    const int high = file.ReadByte(SystemPointerHighPosition(s));
    if (SystemIsAbsent(low, high)) continue;
    const std::int64_t base = WideSystemBase(low, high);
    const std::int64_t count_position = GroupCountPosition(variant, s, base);
    if (count_position > size) return false;
    const int group_count = file.ReadByte(count_position);
    // Positions rise with the record index, so the last record, group_count - 1, covers the
    // others; a count of 0 has none.
    if (group_count > 0 && LastBatchPosition(variant, base, group_count - 1) > size) return false;
  }
  return true;
}

}  // namespace orv::dat
