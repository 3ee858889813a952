// Where a KPG5D file (TK-930, TK-930HD) keeps its code words: groups of
// two-byte slots (low byte first) at fixed spacing. Positions are 1-based.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "convert800/code_raise.h"
#include "runtime/entry_bytes.h"

namespace orv {

struct Kpg5dGrid {
  std::string_view radio;
  std::int64_t first_group;
  std::int64_t group_spacing;
  int groups;
  int slots_per_group;
};

inline constexpr Kpg5dGrid kTk930Grid{"TK-930", 151, 64, 6, 4};
inline constexpr Kpg5dGrid kTk930HdGrid{"TK-930HD", 561, 192, 10, 10};

// Low byte position of slot j of group r; the high byte follows it.
constexpr std::int64_t Kpg5dSlotPosition(const Kpg5dGrid& grid, int group, int slot) {
  return grid.first_group + group * grid.group_spacing + 2 * slot;
}

// A slot's entry: its code word alone, read low byte first.
constexpr EntryBytes Kpg5dSlotBytes(std::int64_t slot_position) {
  return CodeWordEntry(slot_position);
}

// The last position the grid touches (the high byte of its last slot).
constexpr std::int64_t Kpg5dLastPosition(const Kpg5dGrid& grid) {
  return Kpg5dSlotPosition(grid, grid.groups - 1, grid.slots_per_group - 1) + 1;
}

// Every slot in file order (no file access): visit(group, slot, position).
template <typename Visit>
inline void ForEachKpg5dSlot(const Kpg5dGrid& grid, Visit&& visit) {
  for (int group = 0; group < grid.groups; ++group) {
    for (int slot = 0; slot < grid.slots_per_group; ++slot) {
      visit(group, slot, Kpg5dSlotPosition(grid, group, slot));
    }
  }
}

// The two windows, both tested on the code as read.
inline constexpr std::array<CodeMove, 2> kKpg5dMoves{{
    {0x7BE1, 0x7EAF, kRaiseBy51MHz},  // 851.0125-859.9875 MHz
    {0x7EB0, 0x81CF, kRaiseBy58MHz},  // 860.0000-869.9875 MHz
}};

// The code as it is written back: raised when in a window, else as read.
constexpr CodeBytes RaiseKpg5dCode(const CodeBytes& code) {
  CodeBytes result = code;
  // Both windows look at the code as read, so a word is raised at most once.
  // Unrolled, each rule's bounds and amounts become constants in the code (without
  // it the full TK-930HD grid took 66,228 instructions instead of 63,654).
#pragma GCC unroll 8
  for (const CodeMove& move : kKpg5dMoves) {
    if (InWindow(move, code)) result = RaiseCode(code, move.amount);
  }
  return result;
}

}  // namespace orv
