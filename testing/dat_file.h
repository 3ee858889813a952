// Builds small DAT files byte by byte for tests: the signature, the system
// pointer table, group counts and type bytes where the variant keeps them, and
// group records with their frequency fields. Every position is written out
// here, not taken from the program's layout, so that a mistake in the layout
// fails the tests instead of moving the fixture along with it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "dat/dat_layout.h"

namespace orv::testkit {

// FieldByte 1 to 4 of a frequency field, lowest position first.
using FieldBytes = std::array<std::uint8_t, 4>;

// 1-based positions of a DAT file. The signature "49" or "35" stands at 4
// and 5; entry s (1 to 32) of the system pointer table at 51 + 2(s - 1), low
// byte first; a system's block begins after its base, pointer + 51.
constexpr std::int64_t DatPointerLowAt(int s) { return 51 + 2 * (s - 1); }
constexpr std::int64_t DatPointerHighAt(int s) { return 52 + 2 * (s - 1); }
constexpr std::int64_t DatBaseOf(int pointer) { return pointer + 51; }
// KPG49D: block bytes 1 and 2; KPG35D: the tables at 115..146 and 147..178.
constexpr std::int64_t DatGroupCountAt(dat::DatVariant variant, int s, std::int64_t base) {
  return variant == dat::DatVariant::kKpg49d ? base + 1 : 114 + s;
}
constexpr std::int64_t DatTypeByteAt(dat::DatVariant variant, int s, std::int64_t base) {
  return variant == dat::DatVariant::kKpg49d ? base + 2 : 146 + s;
}
// Group record r (0-based) from block byte 32 + 32r: its group number, then
// the RX field (record bytes 1-4), the TX field (5-8), and in KPG49D files
// the RX and TX code bytes (9, 10).
constexpr std::int64_t DatGroupNumberAt(std::int64_t base, int r) { return base + 32 + 32 * r; }
constexpr std::int64_t DatFieldByteAt(std::int64_t base, int r, dat::FrequencyField field, int k) {
  return base + 32 + 32 * r + (field == dat::FrequencyField::kRx ? 0 : 4) + k;
}
constexpr std::int64_t DatCodeByteAt(std::int64_t base, int r, dat::FrequencyField field) {
  return base + 32 + 32 * r + (field == dat::FrequencyField::kRx ? 9 : 10);
}
// KPG49D names of 10 bytes: a system's at block bytes 3 to 12, a group's at
// record bytes 15 to 24.
constexpr std::int64_t DatSystemNameAt(std::int64_t base) { return base + 3; }
constexpr std::int64_t DatGroupNameAt(std::int64_t base, int r) { return base + 32 + 32 * r + 15; }
inline constexpr int kDatNameLength = 10;

class DatFileBuilder {
 public:
  // A file holding the signature of the variant and tables in which no system
  // exists: every pointer 0xFF 0xFF, every KPG35D group count 0 and type 0xFF.
  explicit DatFileBuilder(dat::DatVariant variant) : variant_(variant), bytes_(kHeaderSize, 0) {
    const bool k49 = variant == dat::DatVariant::kKpg49d;
    Set(4, k49 ? '4' : '3');
    Set(5, k49 ? '9' : '5');
    for (int s = 1; s <= 32; ++s) {
      Set(DatPointerLowAt(s), 0xFF);
      Set(DatPointerHighAt(s), 0xFF);
      if (!k49) Set(DatTypeByteAt(variant, s, 0), 0xFF);
    }
  }

  // Makes system s exist at the given SystemPointer with group_count records;
  // the file grows to hold its block up to the end of the last record.
  DatFileBuilder& System(int s, int pointer, int group_count, int type_byte = 0xFF) {
    Set(DatPointerLowAt(s), pointer & 0xFF);
    Set(DatPointerHighAt(s), (pointer >> 8) & 0xFF);
    const std::int64_t base = DatBaseOf(pointer & 0xFFFF);
    bases_[s] = base;
    Set(DatGroupCountAt(variant_, s, base), group_count);
    Set(DatTypeByteAt(variant_, s, base), type_byte);
    Grow(DatGroupNumberAt(base, group_count) - 1);
    return *this;
  }

  DatFileBuilder& Field(int s, int r, dat::FrequencyField field, FieldBytes value) {
    for (int k = 1; k <= 4; ++k) Set(DatFieldByteAt(Base(s), r, field, k), value[k - 1]);
    return *this;
  }
  DatFileBuilder& GroupNumber(int s, int r, int number) {
    return Set(DatGroupNumberAt(Base(s), r), number);
  }
  DatFileBuilder& CodeByte(int s, int r, dat::FrequencyField field, int value) {
    return Set(DatCodeByteAt(Base(s), r, field), value);
  }
  // A name of up to 10 bytes, the rest filled with pad (a blank, 0xFF or 0x00).
  DatFileBuilder& SystemName(int s, std::string_view name, int pad = ' ') {
    return Name(DatSystemNameAt(Base(s)), name, pad);
  }
  DatFileBuilder& GroupName(int s, int r, std::string_view name, int pad = ' ') {
    return Name(DatGroupNameAt(Base(s), r), name, pad);
  }
  DatFileBuilder& Name(std::int64_t first, std::string_view name, int pad) {
    for (int k = 0; k < kDatNameLength; ++k) {
      Set(first + k, k < static_cast<int>(name.size()) ? static_cast<unsigned char>(name[k]) : pad);
    }
    return *this;
  }
  // Any byte at a 1-based position; the file grows to reach it.
  DatFileBuilder& Set(std::int64_t position, int value) {
    Grow(position);
    bytes_[static_cast<std::size_t>(position - 1)] = static_cast<std::uint8_t>(value);
    return *this;
  }
  // Cuts the file to its first length bytes.
  DatFileBuilder& Truncate(std::int64_t length) {
    bytes_.resize(static_cast<std::size_t>(length));
    return *this;
  }

  std::int64_t Base(int s) const { return bases_.at(s); }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  // Signature, pointer table, and the two KPG35D tables behind it.
  static constexpr std::int64_t kHeaderSize = 178;

  void Grow(std::int64_t length) {
    if (length > static_cast<std::int64_t>(bytes_.size())) {
      bytes_.resize(static_cast<std::size_t>(length), 0);
    }
  }

  dat::DatVariant variant_;
  std::vector<std::uint8_t> bytes_;
  std::map<int, std::int64_t> bases_;
};

// The four FieldBytes of a field as they stand in a file's bytes.
inline FieldBytes FieldIn(const std::vector<std::uint8_t>& bytes, std::int64_t base, int r,
                          dat::FrequencyField field) {
  FieldBytes value{};
  for (int k = 1; k <= 4; ++k) {
    const std::int64_t position = DatFieldByteAt(base, r, field, k);
    value[k - 1] = position <= static_cast<std::int64_t>(bytes.size())
                       ? bytes[static_cast<std::size_t>(position - 1)]
                       : 0;
  }
  return value;
}

}  // namespace orv::testkit
