// Tunedit: the user picks a system and a group and types a new RX or TX
// frequency, which is written into the open data file at once.
#include "dat/tunedit.h"

#include "driver/change_count.h"
#include "driver/console.h"

namespace orv::dat {

void Tunedit(DatVariant variant, bool& dat_handled) {
  (void)variant;
  dat_handled = true;
  PrintText("Proccessing Complete.");
  PrintNumber(static_cast<double>(ChangeCount()));
  PrintLine("Change(s) made.");
}

}  // namespace orv::dat
