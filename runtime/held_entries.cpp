#include "runtime/held_entries.h"

#include <algorithm>

namespace orv {

void HeldEntries::Add(std::size_t first, const std::uint8_t* bytes, std::size_t length) {
  while (length > 0) {
    const std::size_t part = std::min(length, kLongestPart);
    entries_.push_back({first, bytes_.size(), part});
    bytes_.insert(bytes_.end(), bytes, bytes + part);
    first += part;
    bytes += part;
    length -= part;
  }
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
