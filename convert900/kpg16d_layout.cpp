/*
 * Goes through the blocks in order, the lead byte deciding whether visit gets the block's entries
 * or left_alone gets the block.
 */
#include "convert900/kpg16d_layout.h"

namespace orv {

void WalkKpg16dEntries(RadioDataFile& file, const std::function<void(const Kpg16dEntry&)>& visit,
                       const std::function<void(int block, int lead_byte)>& left_alone) {
  for (int block = 0; block < kKpg16dBlocks; ++block) {
    const int lead_byte = file.ReadByte(Kpg16dBlockStart(block));
    if (lead_byte != 0) {
      // left_alone may be empty, and calling an empty std::function throws.
      if (left_alone) left_alone(block, lead_byte);
      continue;
    }
    for (int entry = 1; entry <= kKpg16dEntriesPerBlock; ++entry) {
      visit(Kpg16dEntryAt(block, entry));
    }
  }
}

}  // namespace orv
