// The walk of the DAT batches over a file's systems and group records: system
// 1 to 32 in order, every group record of a present system, its RX field and
// then its TX field. One walk serves both batches and the viewer, so that what
// is shown is what a batch visits, in the same order and with the same stops.
#pragma once

#include <cstdint>
#include <functional>

#include "dat/batch_extent.h"
#include "dat/dat_layout.h"
#include "runtime/data_file.h"

namespace orv::dat {

// One frequency field as the walk meets it.
struct DatFieldPlace {
  int system;  // 1 to 32
  std::int64_t system_base;
  int record;  // 0-based place in the system block
  FrequencyField field;
};

// What the walk meets besides the fields (each is optional): every pointer
// entry as read, before it is judged; a system marked absent; a present system
// with its base and group count, before its records.
struct DatWalkEvents {
  std::function<void(int system, int pointer_low, int pointer_high)> pointer_read;
  std::function<void(int system)> absent;
  std::function<void(int system, std::int64_t system_base, int group_count)> present;
};

// A present system's base and group count, read as the batch of the variant
// reads them: a system beyond the 16-bit layout ends the run with "Overflow"
// where that batch forms its base (KPG49D: before its group count is read;
// KPG35D: after).
struct DatSystem {
  std::int64_t base;
  int group_count;
};
DatSystem OpenDatSystem(RadioDataFile& file, DatVariant variant, int s, int pointer_low,
                        int pointer_high);

// Reads through the open data file and calls visit(const DatFieldPlace&) for
// every field; systems visited before an "Overflow" stay visited. A template,
// so that the visit of each field costs no call.
template <typename Visit>
inline void WalkDatFields(RadioDataFile& file, DatVariant variant, Visit&& visit,
                          const DatWalkEvents& events = {}) {
  for (int s = 1; s <= kSystemCount; ++s) {
    const int low = file.ReadByte(SystemPointerLowPosition(s));
    const int high = file.ReadByte(SystemPointerHighPosition(s));
    if (events.pointer_read) events.pointer_read(s, low, high);
    if (SystemIsAbsent(low, high)) {
      if (events.absent) events.absent(s);
      continue;
    }
    const DatSystem system = OpenDatSystem(file, variant, s, low, high);
    if (events.present) events.present(s, system.base, system.group_count);
    // The file was measured before the walk, but an earlier system's fields
    // may lie on this system's group count and have raised it: the walk
    // stops at the end of the file, so that a batch never lengthens it (and
    // so the file keeps this length while the system's fields are visited).
    const std::int64_t size = file.Size();
    // A record's bytes lie further on than the one's before it: the records
    // inside the file are found once, from the last one back.
    int records = system.group_count;
    while (records > 0 && LastBatchPosition(variant, system.base, records - 1) > size) --records;
    for (int r = 0; r < records; ++r) {
      // The RX field, then the TX field; one place that visits, so that the
      // visit is compiled into this loop.
#pragma GCC unroll 2  // and each field compiled apart, its positions and rules fixed
      for (int f = 0; f < 2; ++f) {
        visit(DatFieldPlace{s, system.base, r, f == 0 ? FrequencyField::kRx : FrequencyField::kTx});
      }
    }
  }
}

}  // namespace orv::dat
