#include "dat/dat_walk.h"

#include "dat/batch_extent.h"

namespace orv::dat {
namespace {

struct SystemOpening {
  std::int64_t base;
  int group_count;
};

SystemOpening OpenSystem(RadioDataFile& file, DatVariant variant, int s, int low, int high) {
  if (variant == DatVariant::kKpg49d) {
    const std::int64_t base = SystemBase(low, high, place::kDatSystemBase);
    return {base, file.ReadByte(GroupCountPosition(variant, s, base))};
  }
  // The KPG35D group count stands in a table of its own, read before the base is formed.
  const int group_count = file.ReadByte(GroupCountPosition(variant, s, WideSystemBase(low, high)));
  return {Kpg35dBatchSystemBase(low, high, place::kKpg35dBatchSystemBase), group_count};
}

}  // namespace

void WalkDatFields(RadioDataFile& file, DatVariant variant,
                   const std::function<void(const DatFieldPlace&)>& visit,
                   const DatWalkEvents& events) {
  for (int s = 1; s <= kSystemCount; ++s) {
    const int low = file.ReadByte(SystemPointerLowPosition(s));
    const int high = file.ReadByte(SystemPointerHighPosition(s));
    if (events.pointer_read) events.pointer_read(s, low, high);
    if (SystemIsAbsent(low, high)) {
      if (events.absent) events.absent(s);
      continue;
    }
    const SystemOpening system = OpenSystem(file, variant, s, low, high);
    if (events.present) events.present(s, system.base, system.group_count);
    for (int r = 0; r < system.group_count; ++r) {
      // The file was measured before the walk, but an earlier system's fields
      // may lie on this system's group count and have raised it: the walk
      // stops at the end of the file, so that a batch never lengthens it.
      if (LastBatchPosition(variant, system.base, r) > file.Size()) break;
      visit({s, system.base, r, FrequencyField::kRx});
      visit({s, system.base, r, FrequencyField::kTx});
    }
  }
}

}  // namespace orv::dat
