// Which bytes of a data file make one channel entry, described once by each
// layout and used alike by its converter, by the viewer and by the tests.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace orv {

struct EntryBytes {
  // Where the frequency is held, lowest position first: a code word's low and
  // high byte, or the four bytes of a BCD field.
  std::array<std::int64_t, 4> frequency{};
  int frequency_count = 0;
  // The flag or code byte that goes with the frequency; 0 when there is none.
  std::int64_t mark = 0;
  // The converter reads the frequency bytes from this one on, then the mark
  // (a DAT batch reads only the MHz bytes of a field).
  int first_read = 0;
};

// The positions the converter reads for the entry, in its order: a position it
// cannot read stops the run there, and a survey stops at the same place.
inline std::vector<std::int64_t> ReadOrder(const EntryBytes& entry) {
  std::vector<std::int64_t> order(entry.frequency.begin() + entry.first_read,
                                  entry.frequency.begin() + entry.frequency_count);
  if (entry.mark != 0) order.push_back(entry.mark);
  return order;
}

// Every position of the entry: the frequency bytes, then the mark.
inline std::vector<std::int64_t> AllPositions(const EntryBytes& entry) {
  std::vector<std::int64_t> all(entry.frequency.begin(),
                                entry.frequency.begin() + entry.frequency_count);
  if (entry.mark != 0) all.push_back(entry.mark);
  return all;
}

// A code word (low byte first) with an optional flag byte, read low, high, flag.
constexpr EntryBytes CodeWordEntry(std::int64_t low_position, std::int64_t flag_position = 0) {
  return {{low_position, low_position + 1, 0, 0}, 2, flag_position, 0};
}

}  // namespace orv
