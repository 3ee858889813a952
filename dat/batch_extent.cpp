#include "dat/batch_extent.h"

namespace orv::dat {

std::int64_t LastBatchPosition(DatVariant variant, std::int64_t system_base, int r) {
  // KPG49D records end with the TX code byte; KPG35D batches stop at the TX MHz bytes.
  return variant == DatVariant::kKpg49d
             ? CodeBytePosition(system_base, r, FrequencyField::kTx)
             : FieldBytePosition(system_base, r, FrequencyField::kTx, 4);
}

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
    if (group_count > 0 && LastBatchPosition(variant, base, group_count - 1) > size) return false;
  }
  return true;
}

}  // namespace orv::dat
