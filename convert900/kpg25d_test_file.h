// Builds KPG25D files (TK-941, TK-940) for the converters' unit tests.
#pragma once

#include <cstdint>
#include <vector>

namespace orv::testing_support {

// Every list absent (pointer 0xFFFF), lengths 0, records area filled; a file
// cut short keeps only what fits.
inline std::vector<std::uint8_t> Kpg25dFile(std::size_t size = 1200, std::uint8_t filler = 0x33) {
  std::vector<std::uint8_t> bytes(size, filler);
  for (std::size_t p = 9; p <= 72 && p <= size; ++p) bytes[p - 1] = 0xFF;
  for (std::size_t p = 74; p <= 105 && p <= size; ++p) bytes[p - 1] = 0;
  return bytes;
}

inline void SetList(std::vector<std::uint8_t>& bytes, int list, int pointer, int length) {
  bytes[8 + 2 * list] = static_cast<std::uint8_t>(pointer & 0xFF);
  bytes[9 + 2 * list] = static_cast<std::uint8_t>(pointer >> 8);
  bytes[73 + list] = static_cast<std::uint8_t>(length);
}

// Record k of a list whose pointer is 0x6850 + 19k begins at 616 + 19k.
inline std::int64_t RecordPosition(int pointer, int record) {
  return static_cast<std::int64_t>(pointer) - 26088 + 19 * record;
}

inline void SetRecord(std::vector<std::uint8_t>& bytes, std::int64_t position, int code, int flag) {
  if (bytes.size() < static_cast<std::size_t>(position + 8)) bytes.resize(position + 8, 0);
  bytes[position - 1] = static_cast<std::uint8_t>(code & 0xFF);
  bytes[position] = static_cast<std::uint8_t>(code >> 8);
  bytes[position + 7] = static_cast<std::uint8_t>(flag);
}

}  // namespace orv::testing_support
