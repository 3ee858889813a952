// The bytes of a data file as the tests build and read them, and what fills
// the bytes that a test does not set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv::testkit {

using Bytes = std::vector<std::uint8_t>;

// Byte i is i * step + start (mod 256): a step of 0 fills every byte with
// start; any other step varies the filler so that a stray write shows.
struct Filler {
  int step = 0;
  int start = 0;
};

constexpr Filler Same(std::uint8_t value) { return {0, value}; }
constexpr Filler Varying(int step, int start) { return {step, start}; }

inline Bytes Filled(std::size_t size, Filler filler) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * static_cast<std::size_t>(filler.step) +
                                         static_cast<std::size_t>(filler.start));
  }
  return bytes;
}

// A code word, low byte first at a 1-based position; the file grows to hold it.
inline void PutCode(Bytes& bytes, std::int64_t position, int code) {
  if (bytes.size() < static_cast<std::size_t>(position + 1)) bytes.resize(position + 1, 0);
  bytes[position - 1] = static_cast<std::uint8_t>(code & 0xFF);
  bytes[position] = static_cast<std::uint8_t>(code >> 8);
}

inline int CodeAt(const Bytes& bytes, std::int64_t position) {
  return bytes[position - 1] | (bytes[position] << 8);
}

}  // namespace orv::testkit
