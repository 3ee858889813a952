#include "convert800/kpg5d_grid.h"

namespace orv {

void ForEachKpg5dSlot(const Kpg5dGrid& grid,
                      const std::function<void(int group, int slot, std::int64_t position)>& visit) {
  for (int group = 0; group < grid.groups; ++group) {
    for (int slot = 0; slot < grid.slots_per_group; ++slot) {
      visit(group, slot, Kpg5dSlotPosition(grid, group, slot));
    }
  }
}

CodeBytes RaiseKpg5dCode(const CodeBytes& code) {
  CodeBytes result = code;
  // Both windows look at the code as read, so a word is raised at most once.
  for (const CodeMove& move : kKpg5dMoves) {
    if (InWindow(move, code)) result = RaiseCode(code, move.amount);
  }
  return result;
}

}  // namespace orv
