// KPG16D (TK-431) files: 16 blocks of 256 bytes, a lead byte at the start of
// each, code words from block offset 0x20 and flag bytes from block offset 0x5C.
#pragma once

#include <cstddef>
#include <cstdint>

#include "testing/bytes.h"

namespace orv::testkit {

// 4096 bytes: every lead byte the same, the filler elsewhere.
inline Bytes Kpg16dFile(int lead = 0, Filler filler = Varying(7, 3)) {
  Bytes bytes = Filled(4096, filler);
  for (int block = 0; block < 16; ++block) bytes[256 * block] = static_cast<std::uint8_t>(lead);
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

}  // namespace orv::testkit
