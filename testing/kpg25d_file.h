// KPG25D (TK-941, TK-940) files: list pointers at positions 9 and 10 + 2i,
// list lengths at 74 + i, 19-byte records whose bytes 1 and 2 hold the code
// word and byte 9 the flag byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "testing/bytes.h"

namespace orv::testkit {

// Every list absent (pointer 0xFFFF), lengths 0, the filler elsewhere; a file
// cut short keeps only what fits.
inline Bytes Kpg25dFile(std::size_t size = 1200, Filler filler = Same(0x33)) {
  Bytes bytes = Filled(size, filler);
  for (std::size_t p = 9; p <= 72 && p <= size; ++p) bytes[p - 1] = 0xFF;
  for (std::size_t p = 74; p <= 105 && p <= size; ++p) bytes[p - 1] = 0;
  return bytes;
}

inline void SetKpg25dList(Bytes& bytes, int list, int pointer, int length) {
  bytes[8 + 2 * list] = static_cast<std::uint8_t>(pointer & 0xFF);
  bytes[9 + 2 * list] = static_cast<std::uint8_t>(pointer >> 8);
  bytes[73 + list] = static_cast<std::uint8_t>(length);
}

// Record k of a list whose pointer is 0x6850 + 19k begins at 616 + 19k.
inline std::int64_t Kpg25dRecordPosition(int pointer, int record) {
  return static_cast<std::int64_t>(pointer) - 26088 + 19 * record;
}

// Sets a record's code word and flag byte; position is the record's first,
// 1-based (pointer 0x6850 puts record 0 at 616). The file grows to hold it.
inline void SetKpg25dRecord(Bytes& bytes, std::int64_t position, int code, int flag) {
  if (bytes.size() < static_cast<std::size_t>(position + 8)) bytes.resize(position + 8, 0);
  bytes[position - 1] = static_cast<std::uint8_t>(code & 0xFF);
  bytes[position] = static_cast<std::uint8_t>(code >> 8);
  bytes[position + 7] = static_cast<std::uint8_t>(flag);
}

}  // namespace orv::testkit
