// Builds small DAT files byte by byte for tests: the signature, the system
// pointer table, group counts and type bytes where the variant keeps them, and
// group records with their frequency fields. Header-only so that unit tests and
// whole-program tests can share it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "dat/dat_layout.h"

namespace orv::testkit {

// FieldByte 1 to 4 of a frequency field, lowest position first.
using FieldBytes = std::array<std::uint8_t, 4>;

class DatFileBuilder {
 public:
  // A file holding the signature of the variant and tables in which no system
  // exists: every pointer 0xFF 0xFF, every KPG35D group count 0 and type 0xFF.
  explicit DatFileBuilder(dat::DatVariant variant) : variant_(variant), bytes_(kHeaderSize, 0) {
    Set(dat::kSignatureFirstPosition, variant == dat::DatVariant::kKpg49d ? '4' : '3');
    Set(dat::kSignatureSecondPosition, variant == dat::DatVariant::kKpg49d ? '9' : '5');
    for (int s = 1; s <= dat::kSystemCount; ++s) {
      Set(dat::SystemPointerLowPosition(s), 0xFF);
      Set(dat::SystemPointerHighPosition(s), 0xFF);
      if (variant == dat::DatVariant::kKpg35d) Set(dat::SystemTypePosition(variant, s, 0), 0xFF);
    }
  }

  // Makes system s exist at the given SystemPointer with group_count records;
  // the file grows to hold its block up to the end of the last record.
  DatFileBuilder& System(int s, int pointer, int group_count, int type_byte = 0xFF) {
    Set(dat::SystemPointerLowPosition(s), pointer & 0xFF);
    Set(dat::SystemPointerHighPosition(s), (pointer >> 8) & 0xFF);
    const std::int64_t base = dat::WideSystemBase(pointer & 0xFF, (pointer >> 8) & 0xFF);
    bases_[s] = base;
    Set(dat::GroupCountPosition(variant_, s, base), group_count);
    Set(dat::SystemTypePosition(variant_, s, base), type_byte);
    Grow(dat::GroupNumberPosition(base, group_count) - 1);
    return *this;
  }

  DatFileBuilder& Field(int s, int r, dat::FrequencyField field, FieldBytes value) {
    for (int k = 1; k <= 4; ++k) Set(dat::FieldBytePosition(Base(s), r, field, k), value[k - 1]);
    return *this;
  }
  DatFileBuilder& GroupNumber(int s, int r, int number) {
    return Set(dat::GroupNumberPosition(Base(s), r), number);
  }
  DatFileBuilder& CodeByte(int s, int r, dat::FrequencyField field, int value) {
    return Set(dat::CodeBytePosition(Base(s), r, field), value);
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
    const std::int64_t position = dat::FieldBytePosition(base, r, field, k);
    value[k - 1] = position <= static_cast<std::int64_t>(bytes.size())
                       ? bytes[static_cast<std::size_t>(position - 1)]
                       : 0;
  }
  return value;
}

}  // namespace orv::testkit
