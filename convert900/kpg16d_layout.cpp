#include "convert900/kpg16d_layout.h"

#include "driver/data_file.h"

namespace orv {

void WalkKpg16dEntries(const std::function<void(const Kpg16dEntry&)>& visit) {
  for (int block = 0; block < kKpg16dBlocks; ++block) {
    if (ReadByte(Kpg16dBlockStart(block)) != 0) continue;
    for (int entry = 1; entry <= kKpg16dEntriesPerBlock; ++entry) {
      visit(Kpg16dEntryAt(block, entry));
    }
  }
}

}  // namespace orv
