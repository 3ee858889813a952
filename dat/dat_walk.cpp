#include "dat/dat_walk.h"

namespace orv::dat {

DatSystem OpenDatSystem(RadioDataFile& file, DatVariant variant, int s, int pointer_low,
                        int pointer_high) {
  if (variant == DatVariant::kKpg49d) {
    const std::int64_t base = SystemBase(pointer_low, pointer_high, place::kDatSystemBase);
    return {base, file.ReadByte(GroupCountPosition(variant, s, base))};
  }
  // The KPG35D group count stands in a table of its own, read before the base is formed.
  const int group_count =
      file.ReadByte(GroupCountPosition(variant, s, WideSystemBase(pointer_low, pointer_high)));
  return {Kpg35dBatchSystemBase(pointer_low, pointer_high, place::kKpg35dBatchSystemBase), group_count};
}

}  // namespace orv::dat
