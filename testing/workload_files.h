// Data files for the benchmark and for the tests that need a long batch: a
// typical file of each kind and the largest layout each converter walks, in
// which every entry it visits is one that it changes; and small files that
// several tests share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "dat/dat_layout.h"
#include "testing/bytes.h"
#include "testing/dat_file.h"
#include "testing/kpg16d_file.h"
#include "testing/kpg25d_file.h"
#include "testing/kpg5d_file.h"

namespace orv::testkit {

// KPG16D (TK-431): four blocks in use, ten of their forty entries in the window.
inline Bytes Tk431Typical() {
  Bytes bytes = Kpg16dFile();
  for (int block = 4; block < 16; ++block) SetKpg16dLead(bytes, block, 0xFF);
  for (int block = 0; block < 4; ++block) {
    for (int entry = 1; entry <= 10; ++entry) {
      const bool moved = (entry + block) % 4 == 0;
      SetKpg16dEntry(bytes, block, entry, moved ? 0x1A41 + 37 * entry : 0x1800 + entry,
                              entry % 3 == 0 ? 0x12 : 0x00);
    }
  }
  return bytes;
}

// Every block in use and all 160 entries in the window, the three rules in turn.
inline Bytes Tk431Worst() {
  Bytes bytes = Kpg16dFile();
  for (int block = 0; block < 16; ++block) {
    for (int entry = 1; entry <= 10; ++entry) {
      const int n = block * 10 + entry;
      const int codes[3] = {0x1A41 + n % 0x4F, 0x1A90 + n, 0x1B80 + n % 0x50};
      SetKpg16dEntry(bytes, block, entry, codes[n % 3], n % 2 ? 0x12 : 0x00);
    }
  }
  return bytes;
}

inline void SetKpg25dPointerForStart(Bytes& bytes, int list, std::int64_t start, int length) {
  const std::int64_t pointer = start + 26088;
  if ((pointer & 0xFF) == 0xFF || (pointer >> 8) >= 0xFF) throw std::logic_error("absent mark");
  SetKpg25dList(bytes, list, static_cast<int>(pointer), length);
}

// KPG25D (TK-941, TK-940): four lists of 16 records from position 280, every
// other record holding code_in_window, the rest a code no rule takes.
inline Bytes Kpg25dTypical(int code_in_window) {
  Bytes bytes = Kpg25dFile(280 + 4 * 16 * 19 + 200, Varying(11, 5));
  for (int list = 0; list < 4; ++list) {
    const std::int64_t start = 280 + list * 16 * 19;
    SetKpg25dPointerForStart(bytes, list, start, 16);
    for (int k = 0; k < 16; ++k) {
      const bool moved = k % 2 == 0;
      SetKpg25dRecord(bytes, static_cast<std::size_t>(start + 19 * k),
                               moved ? code_in_window + k : 0xA000 + k, k % 4 == 0 ? 0x06 : 0x00);
    }
  }
  return bytes;
}

// A TK-941 file whose second list overflows: list 0 (one record, in the
// window) is converted, then the run ends with the "Overflow" report.
inline Bytes OverflowingTk941() {
  Bytes bytes = Kpg25dFile(700, Varying(11, 5));
  SetKpg25dList(bytes, 0, 0x6850, 1);
  SetKpg25dRecord(bytes, 616, 0x9A41, 0x00);
  SetKpg25dList(bytes, 1, 0xE5E9, 1);
  return bytes;
}

// 32 lists of 255 records. The lists that overlap lie at starts 0, 2, 4 and 6
// apart, so that their code words and flag bytes never share a byte: 28 lists
// of wholly separate records, all 7140 of them holding a code that the
// converter changes (code_for(n) for record n). The last four lists walk the
// records of the first four again, as a file with shared lists does. That is
// as much as fits below the 16-bit list start.
template <typename CodeFor>
Bytes Kpg25dWorst(CodeFor code_for) {
  constexpr std::int64_t kSpan = 255 * 19;
  Bytes bytes = Kpg25dFile(106 + 7 * kSpan + 20, Varying(11, 5));
  int n = 0;
  for (int segment = 0; segment < 7; ++segment) {
    for (int d = 0; d < 4; ++d) {
      const int list = segment * 4 + d;
      const std::int64_t start = 106 + segment * kSpan + 2 * d;
      SetKpg25dPointerForStart(bytes, list, start, 255);
      if (list < 4) SetKpg25dPointerForStart(bytes, 28 + list, start, 255);
      for (int k = 0; k < 255; ++k, ++n) {
        SetKpg25dRecord(bytes, static_cast<std::size_t>(start + 19 * k), code_for(n),
                                 n % 2 ? 0x06 : 0x00);
      }
    }
  }
  return bytes;
}

// TK-941 codes: the whole window 0x9A41 to 0x9BCF in turn.
inline int Tk941WindowCode(int n) { return 0x9A41 + (n * 7) % 0x18F; }
// TK-940 codes from 0x72E0 to 0x760F take both raising steps.
inline int Tk940TwoStepCode(int n) { return 0x72E0 + (n * 5) % 0x330; }

// KPG5D (TK-930, TK-930HD): the file as long as its grid plus a tail, every
// other slot in one of the two windows.
inline Bytes Kpg5dGridFile(bool hd, bool every_slot) {
  const std::int64_t first = hd ? 561 : 151;
  const std::int64_t spacing = hd ? 192 : 64;
  const int groups = hd ? 10 : 6;
  const int slots = hd ? 10 : 4;
  Bytes bytes = Kpg5dFile(static_cast<std::size_t>(first + groups * spacing + 100));
  int n = 0;
  for (int r = 0; r < groups; ++r) {
    for (int j = 0; j < slots; ++j, ++n) {
      const std::int64_t p = first + r * spacing + 2 * j;
      int code = n % 2 ? 0x7BE1 + n : 0x7EB0 + n;
      if (!every_slot && n % 2 == 1) code = 0x9000 + n;
      SetKpg5dCode(bytes, static_cast<std::size_t>(p), code);
    }
  }
  return bytes;
}

// The MHz bytes (FieldByte 3, 4) of a field the batch moves, for record n.
inline FieldBytes MovedField(dat::DatVariant variant, dat::FrequencyField field,
                                           int n) {
  const bool k49 = variant == dat::DatVariant::kKpg49d;
  const bool rx = field == dat::FrequencyField::kRx;
  if (k49 && rx) {
    constexpr std::uint8_t xs[] = {0x55, 0x65, 0x75, 0x85, 0x95};
    return {0, 0, xs[n % 5], 0x93};
  }
  if (k49) {
    constexpr std::uint8_t xs[] = {0x65, 0x75, 0x85, 0x95, 0x05};
    return {0, 0, xs[n % 5], static_cast<std::uint8_t>(n % 5 == 4 ? 0x90 : 0x89)};
  }
  constexpr std::uint8_t xs[] = {0x35, 0x36, 0x37, 0x38, 0x39, 0x96, 0x97, 0x98, 0x99, 0x00};
  const int i = (n + (rx ? 0 : 5)) % 10;
  return {0, 0, xs[i], static_cast<std::uint8_t>(i >= 5 && i <= 8 ? 0x08 : 0x09)};
}

inline void SetMhzBytes(DatFileBuilder& file, dat::DatVariant variant, int s, int r,
                        int n) {
  for (dat::FrequencyField field : {dat::FrequencyField::kRx, dat::FrequencyField::kTx}) {
    const FieldBytes moved = MovedField(variant, field, n);
    file.Set(DatFieldByteAt(file.Base(s), r, field, 3), moved[2]);
    file.Set(DatFieldByteAt(file.Base(s), r, field, 4), moved[3]);
  }
}

inline void CheckPointer(int pointer) {
  if ((pointer & 0xFF) == 0xFF || (pointer >> 8) >= 0xFF) throw std::logic_error("absent mark");
}

// KPG49D for Tunedit: system 3 with two groups, numbered 10 and 20.
inline Bytes TuneditFile() {
  DatFileBuilder b(dat::DatVariant::kKpg49d);
  b.System(3, 200, 2).GroupNumber(3, 0, 10).GroupNumber(3, 1, 20);
  return b.Bytes();
}

// KPG49D or KPG35D: four systems of 16 groups, every other field moved.
inline Bytes DatTypical(dat::DatVariant variant) {
  DatFileBuilder file(variant);
  for (int s = 1; s <= 4; ++s) {
    const int pointer = 200 + (s - 1) * 16 * 32 + 40;
    CheckPointer(pointer);
    file.System(s, pointer, 16);
    for (int r = 0; r < 16; ++r) {
      file.GroupNumber(s, r, r + 1);
      if ((r + s) % 2 == 0) SetMhzBytes(file, variant, s, r, r);
    }
  }
  file.Set(static_cast<std::int64_t>(file.Bytes().size()) + 64, 0);
  return file.Bytes();
}

// 32 systems of 255 groups, every one of the 16320 fields moved. Eight systems
// share each stretch of the file, their bases 0, 2, 8, 10, 16, 18, 24 and 26
// apart, so that no two fields share a MHz byte (a KPG49D code byte may lie on
// another system's MHz byte; it is written back as read); four such stretches
// fit below the 16-bit system base.
inline Bytes DatWorst(dat::DatVariant variant) {
  constexpr int kShifts[8] = {0, 2, 8, 10, 16, 18, 24, 26};
  constexpr std::int64_t kStretch = 8232;
  DatFileBuilder file(variant);
  int s = 1;
  for (int stretch = 0; stretch < 4; ++stretch) {
    for (int shift : kShifts) {
      const std::int64_t base = 201 + stretch * kStretch + shift;
      const int pointer = static_cast<int>(base - 51);
      CheckPointer(pointer);
      file.System(s, pointer, 255);
      ++s;
    }
  }
  for (s = 1; s <= 32; ++s) {
    for (int r = 0; r < 255; ++r) SetMhzBytes(file, variant, s, r, s + r);
  }
  return file.Bytes();
}

}  // namespace orv::testkit
