#pragma once

#include "dat/dat_layout.h"
#include "runtime/run.h"

namespace orv::dat {

// The interactive editor of one group's RX or TX frequency, entered with the
// data file open. Returns after its completion line; the caller ends the DAT
// run.
void Tunedit(Run& run, DatVariant variant);

}  // namespace orv::dat
