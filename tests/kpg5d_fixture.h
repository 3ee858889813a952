// KPG5D (TK-930, TK-930HD) files for the whole-program tests: code words low
// byte first in groups of slots; TK-930 groups of 4 slots from 151, every 64
// bytes; TK-930HD groups of 10 slots from 561, every 192 bytes.
#pragma once

#include "tests/program_runner.h"

namespace orv::testing {

inline Bytes Kpg5dFixture(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + 1);
  return bytes;
}

// Sets the code word at a 1-based low-byte position.
inline void SetKpg5dCode(Bytes& bytes, std::size_t position, int code) {
  bytes[position - 1] = static_cast<std::uint8_t>(code & 0xFF);
  bytes[position] = static_cast<std::uint8_t>(code >> 8);
}

}  // namespace orv::testing
