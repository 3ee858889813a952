// Where a DAT file keeps its systems, groups and frequency fields. The two
// packages share the pointer table and the placing of the group records; they
// differ in where a system's group count and type byte stand and in the unit
// of their frequencies.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/entry_bytes.h"
#include "runtime/failure.h"
#include "runtime/file_form.h"

namespace orv::dat {

enum class DatVariant { kKpg49d, kKpg35d };
enum class FrequencyField { kRx, kTx };

inline constexpr int kSystemCount = 32;

// The VariantSignature: "49" (KPG49D) or "35" (KPG35D) at positions 4 and 5.
inline constexpr std::int64_t kSignatureFirstPosition = 4;
inline constexpr std::int64_t kSignatureSecondPosition = 5;
using VariantSignature = TwoByteSignature;

// A package that writes DAT files: its signature, and the radio and package
// names its heading line shows.
struct DatPackage {
  DatVariant variant;
  VariantSignature signature;
  std::string_view radio;
  std::string_view package;
};
inline constexpr DatPackage kKpg49dPackage{
    DatVariant::kKpg49d, {kSignatureFirstPosition, kSignatureSecondPosition, '4', '9'}, "TK-x81",
    "KPG49D"};
inline constexpr DatPackage kKpg35dPackage{
    DatVariant::kKpg35d, {kSignatureFirstPosition, kSignatureSecondPosition, '3', '5'}, "TK-481",
    "KPG35D"};
// In the order the signature is tested.
inline constexpr DatPackage kDatPackages[] = {kKpg49dPackage, kKpg35dPackage};

// Entry s (1 to 32) of the system pointer table, low byte first.
constexpr std::int64_t SystemPointerLowPosition(int s) { return 51 + 2 * (s - 1); }
constexpr std::int64_t SystemPointerHighPosition(int s) { return 52 + 2 * (s - 1); }
constexpr bool SystemIsAbsent(int low, int high) { return low == 0xFF || high == 0xFF; }
// A SystemTypeByte of 0xFF marks a conventional system; any other value a trunked one.
constexpr bool IsConventionalSystem(int type_byte) { return type_byte == 0xFF; }

// SystemBase = pointer + 51, formed in signed 16-bit arithmetic: a pointer
// above 32716 ends the run with "Overflow" at the given place.
std::int64_t SystemBase(int low, int high, FailurePlace where);

// SystemBase in wide arithmetic, for checks that must never fail.
constexpr std::int64_t WideSystemBase(int low, int high) {
  return static_cast<std::int64_t>(high) * 256 + low + 51;
}

// The KPG35D batch forms SystemBase + 34 in signed 16-bit arithmetic: a pointer
// above 32682 ends the run with "Overflow" at the given place. Returns SystemBase.
std::int64_t Kpg35dBatchSystemBase(int low, int high, FailurePlace where);

// The system's GroupCount and SystemTypeByte: in block bytes 1 and 2 of a
// KPG49D file, in the tables at 115.. and 147.. of a KPG35D file.
std::int64_t GroupCountPosition(DatVariant variant, int s, std::int64_t system_base);
std::int64_t SystemTypePosition(DatVariant variant, int s, std::int64_t system_base);

// Group record r (0-based) of the system block.
constexpr std::int64_t GroupNumberPosition(std::int64_t system_base, int r) {
  return system_base + 32 + 32 * static_cast<std::int64_t>(r);
}
// FieldByte k (1 to 4, lowest position first) of the RX or TX field of record r.
constexpr std::int64_t FieldBytePosition(std::int64_t system_base, int r, FrequencyField field,
                                         int k) {
  return GroupNumberPosition(system_base, r) + (field == FrequencyField::kRx ? 0 : 4) + k;
}
// The KPG49D code byte that goes with the RX or TX field of record r.
constexpr std::int64_t CodeBytePosition(std::int64_t system_base, int r, FrequencyField field) {
  return GroupNumberPosition(system_base, r) + (field == FrequencyField::kRx ? 9 : 10);
}

// A field's entry: FieldByte 1 to 4 hold the frequency, and a KPG49D field has
// its code byte. A batch reads FieldByte 3, FieldByte 4 and the code byte, in
// that order.
constexpr EntryBytes DatFieldBytes(DatVariant variant, std::int64_t system_base, int r,
                                   FrequencyField field) {
  EntryBytes entry;
  for (int k = 1; k <= 4; ++k) entry.frequency[k - 1] = FieldBytePosition(system_base, r, field, k);
  entry.frequency_count = 4;
  entry.mark = variant == DatVariant::kKpg49d ? CodeBytePosition(system_base, r, field) : 0;
  entry.first_read = 2;
  return entry;
}

}  // namespace orv::dat
