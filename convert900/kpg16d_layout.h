// Where a KPG16D (TK-431) file keeps its channel entries: 16 blocks of 256
// bytes; a block whose lead byte is 0 holds 10 entries, each a code word (low
// byte first) and a flag byte. Positions are 1-based.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/data_file.h"
#include "runtime/entry_bytes.h"

namespace orv {

inline constexpr int kKpg16dBlocks = 16;
inline constexpr int kKpg16dBlockSize = 256;
inline constexpr int kKpg16dEntriesPerBlock = 10;

// One entry's place: block j (0 to 15), entry k (1 to 10).
struct Kpg16dEntry {
  int block;
  int entry;
  std::int64_t low_position;
  std::int64_t high_position;
  std::int64_t flag_position;
};

// Position of block j's lead byte (0: its entries are in use).
constexpr std::int64_t Kpg16dBlockStart(int block) {
  return static_cast<std::int64_t>(kKpg16dBlockSize) * block + 1;
}

// Within a block, from its lead byte: entry k's code word at 0x20 + 2(k - 1),
// its flag byte at 0x5C + (k - 1).
inline constexpr int kKpg16dCodeWords = 0x20;
inline constexpr int kKpg16dFlagBytes = 0x5C;

constexpr Kpg16dEntry Kpg16dEntryAt(int block, int entry) {
  const std::int64_t start = Kpg16dBlockStart(block);
  const std::int64_t code = start + kKpg16dCodeWords + 2 * (entry - 1);
  return {block, entry, code, code + 1, start + kKpg16dFlagBytes + (entry - 1)};
}

// The entry's bytes: its code word and flag byte, read in that order.
constexpr EntryBytes Kpg16dEntryBytes(const Kpg16dEntry& entry) {
  return CodeWordEntry(entry.low_position, entry.flag_position);
}

// Visits, in file order, every entry of every block whose lead byte reads 0
// (a block past the end of the file reads as 0). Reads through file. A
// block left alone is told to left_alone, when given, with its lead byte.
template <typename Visit>
inline void WalkKpg16dEntries(RadioDataFile& file, Visit&& visit,
                              const std::function<void(int block, int lead_byte)>& left_alone = {}) {
  for (int block = 0; block < kKpg16dBlocks; ++block) {
    const int lead_byte = file.ReadByte(Kpg16dBlockStart(block));
    if (lead_byte != 0) {
      if (left_alone) left_alone(block, lead_byte);
      continue;
    }
    for (int entry = 1; entry <= kKpg16dEntriesPerBlock; ++entry) {
      visit(Kpg16dEntryAt(block, entry));
    }
  }
}

}  // namespace orv
