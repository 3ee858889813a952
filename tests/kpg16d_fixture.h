// KPG16D (TK-431) files for the whole-program tests: 16 blocks of 256 bytes,
// a lead byte at the start of each, code words from block offset 0x20 and
// flag bytes from block offset 0x5C.
#pragma once

#include "tests/program_runner.h"

namespace orv::testing {

// 4096 bytes of a varying filler (so stray writes show) with every lead byte 0.
inline Bytes Kpg16dFixture() {
  Bytes bytes(4096);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  for (int block = 0; block < 16; ++block) bytes[256 * block] = 0;
  return bytes;
}

inline void SetKpg16dLead(Bytes& bytes, int block, int lead) {
  bytes[256 * block] = static_cast<std::uint8_t>(lead);
}

// Entry k (1 to 10) of a block.
inline void SetKpg16dEntry(Bytes& bytes, int block, int entry, int code, int flag) {
  const std::size_t start = 256 * block;
  bytes[start + 0x20 + 2 * (entry - 1)] = static_cast<std::uint8_t>(code & 0xFF);
  bytes[start + 0x21 + 2 * (entry - 1)] = static_cast<std::uint8_t>(code >> 8);
  bytes[start + 0x5C + (entry - 1)] = static_cast<std::uint8_t>(flag);
}

}  // namespace orv::testing
