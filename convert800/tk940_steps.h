// The two raising steps of a TK-940 record. Step 2 is tested on what step 1
// left, so codes 0x72E0 to 0x760F take both (+8720) and land where the
// 860-870 MHz codes go. The record is written after each step that applies.
#pragma once

#include <array>

#include "convert800/code_raise.h"

namespace orv {

inline constexpr std::array<CodeMove, 2> kTk940Steps{{
    {0x0000, 0x82CF, kRaiseBy51MHz},  // below 860 MHz
    {0x82D0, 0x85FF, kRaiseBy58MHz},  // 860.0000-870.1875 MHz
}};

// Runs the steps in order on the code as read, calling on_step with the code
// after each step that applies.
template <typename OnStep>
inline void ApplyTk940Steps(const CodeBytes& code, OnStep&& on_step) {
  CodeBytes current = code;
  // Unrolled, each rule's bounds and amounts become constants in the code: without
  // it g++ walks the array for every record (the worst TK-940 file took 1,012,590
  // instructions instead of 689,715).
#pragma GCC unroll 8
  for (const CodeMove& step : kTk940Steps) {
    if (std::optional<CodeBytes> raised = ApplyCodeMove(step, current)) {
      current = *raised;
      on_step(current);
    }
  }
}

}  // namespace orv
