// How the batches move one DAT frequency field into 902-928 MHz. Only the
// field's FieldByte 3 (X) and FieldByte 4 (M) take part; the finer digits
// below them never change.
#pragma once

#include "dat/dat_layout.h"

namespace orv::dat {

struct MhzBytes {
  int x;  // FieldByte 3
  int m;  // FieldByte 4
  friend bool operator==(const MhzBytes&, const MhzBytes&) = default;
};

// KPG49D (units of 10 Hz): RX 935-939 MHz and TX 896-900 MHz, by the rules
// R1-R4 and T1-T3 tried in order on the values as the earlier ones left them.
MhzBytes MoveKpg49dField(FrequencyField field, MhzBytes bytes);

// KPG35D (units of 100 Hz), RX and TX alike: 935-939 MHz and 896-900 MHz. A
// MHz byte moves only together with the hundreds digit it belongs to, so
// 850 MHz, or a field never filled in (all zero), stays as it is.
MhzBytes MoveKpg35dField(MhzBytes bytes);

}  // namespace orv::dat
