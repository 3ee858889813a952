// KPG5D (TK-930, TK-930HD) files: code words low byte first in groups of
// slots; TK-930 groups of 4 slots from 151, every 64 bytes; TK-930HD groups of
// 10 slots from 561, every 192 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "testing/bytes.h"

namespace orv::testkit {

inline Bytes Kpg5dFile(std::size_t size, Filler filler = Varying(13, 1)) {
  return Filled(size, filler);
}

// Sets the code word at a 1-based low-byte position.
inline void SetKpg5dCode(Bytes& bytes, std::size_t position, int code) {
  bytes[position - 1] = static_cast<std::uint8_t>(code & 0xFF);
  bytes[position] = static_cast<std::uint8_t>(code >> 8);
}

}  // namespace orv::testkit
