#pragma once
#include "dat/dat_layout.h"
namespace orv::dat {
// The interactive editor of one group's RX or TX frequency, entered with the
// data file open. Sets dat_handled on entry; returns after its completion
// line, and the caller ends the DAT run.
void Tunedit(DatVariant variant, bool& dat_handled);
}  // namespace orv::dat
