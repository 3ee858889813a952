// Whether a batch would stay inside the open DAT file. The batches touch bytes
// where the pointer table and the group counts say; a damaged or cut-off file
// could send them past its end, where a write would lengthen it.
#pragma once

#include <cstdint>

#include "dat/dat_layout.h"
#include "runtime/data_file.h"

namespace orv::dat {

// The highest position that the batch of this variant reads or writes for
// group record r of a system: KPG49D records end with the TX code byte;
// KPG35D batches stop at the TX MHz bytes.
constexpr std::int64_t LastBatchPosition(DatVariant variant, std::int64_t system_base, int r) {
  return variant == DatVariant::kKpg49d ? CodeBytePosition(system_base, r, FrequencyField::kTx)
                                        : FieldBytePosition(system_base, r, FrequencyField::kTx, 4);
}

// True when every byte that the batch would read or write, for every system
// that exists, lies inside the file. Only reads, in wide arithmetic, so a
// system beyond the 16-bit limit is measured like any other.
bool BatchStaysInsideFile(RadioDataFile& file, DatVariant variant);

}  // namespace orv::dat
