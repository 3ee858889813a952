// The walk of the DAT batches over a file's systems and group records: system
// 1 to 32 in order, every group record of a present system, its RX field and
// then its TX field. One walk serves both batches and the viewer, so that what
// is shown is what a batch visits, in the same order and with the same stops.
#pragma once

#include <cstdint>
#include <functional>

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

// Reads through the open data file. A system beyond the 16-bit
// layout ends the run with "Overflow" where the batch of the variant forms its
// base (KPG49D: before its group count is read; KPG35D: after); systems
// visited before stay visited.
void WalkDatFields(RadioDataFile& file, DatVariant variant,
                   const std::function<void(const DatFieldPlace&)>& visit,
                   const DatWalkEvents& events = {});

}  // namespace orv::dat
