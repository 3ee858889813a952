#include "runtime/held_entries.h"

#include <algorithm>

namespace orv {

void HeldEntries::Add(std::size_t first, const std::uint8_t* bytes, std::size_t length) {
  InParts(first, length, [&](std::size_t at, std::size_t part) {
    entries_.push_back({at, bytes_.size(), part});
    const std::uint8_t* from = bytes + (at - first);
    bytes_.insert(bytes_.end(), from, from + part);
  });
}

std::size_t HeldEntries::FirstOffset() const {
  std::size_t lowest = std::numeric_limits<std::size_t>::max();
  for (const Entry& entry : entries_) lowest = std::min(lowest, entry.offset);
  return lowest;
}

bool HeldEntries::Replay(const WriteAgain& write) const {
  for (const Entry& entry : entries_) {
    if (!write(entry.offset, bytes_.data() + entry.at, entry.length)) return false;
  }
  return true;
}

}  // namespace orv
