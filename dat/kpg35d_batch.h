// The KPG35D (TK-481) batch: moves every system's 935-939 MHz and 896-900 MHz
// frequencies, RX and TX alike, into 902-928 MHz, in place.
#pragma once

namespace orv::dat {

// Runs with the data file open. Sets dat_handled and prints the completion
// line when done; a file the batch would reach past the end of is left
// untouched, with dat_handled clear.
void RunKpg35dBatch(bool& dat_handled);

}  // namespace orv::dat
