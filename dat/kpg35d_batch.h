// The KPG35D (TK-481) batch: moves every system's 935-939 MHz and 896-900 MHz
// frequencies, RX and TX alike, into 902-928 MHz, in place.
#pragma once

#include "runtime/run.h"

namespace orv::dat {

// Runs with the data file open and prints the completion line when done.
// False (the file not handled) when the batch would reach past the end of
// the file: it is left untouched.
bool RunKpg35dBatch(Run& run);

}  // namespace orv::dat
