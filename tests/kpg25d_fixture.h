// KPG25D (TK-941, TK-940) files for the whole-program tests: list pointers
// at positions 9 and 10 + 2i, list lengths at 74 + i, 19-byte records whose
// bytes 1 and 2 hold the code word and byte 9 the flag byte.
#pragma once

#include "convert900/kpg25d_test_file.h"
#include "tests/program_runner.h"

namespace orv::testing {

// A file of the given size: every list absent, lengths 0, a varying filler.
inline Bytes Kpg25dFixture(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 11 + 5);
  for (std::size_t i = 8; i < 72; ++i) bytes[i] = 0xFF;
  for (std::size_t i = 73; i < 105; ++i) bytes[i] = 0;
  return bytes;
}

inline void SetKpg25dList(Bytes& bytes, int list, int pointer, int length) {
  testing_support::SetList(bytes, list, pointer, length);
}

// Sets a record's code word and flag byte; position is the record's first,
// 1-based (pointer 0x6850 puts record 0 at 616).
inline void SetKpg25dRecord(Bytes& bytes, std::size_t position, int code, int flag) {
  testing_support::SetRecord(bytes, static_cast<std::int64_t>(position), code, flag);
}

}  // namespace orv::testing
