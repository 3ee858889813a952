// One small data file of every form of every converted row of the model
// table, for the viewer's unit tests and whole-program tests: each holds
// entries that move into the band, entries that stay, and, where the rules
// allow, entries that land outside the band. tests/model_rows_test.cpp names
// a row that has none here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/bytes.h"
#include "testing/dat_file.h"
#include "testing/kpg16d_file.h"
#include "testing/kpg25d_file.h"
#include "testing/kpg5d_file.h"
#include "testing/model_rows.h"

namespace orv::testkit {

// Every byte the tests do not set varies, so that a stray write shows.
inline constexpr Filler kViewFiller = Varying(7, 3);

struct ModelFile {
  std::string name;  // the extension chooses the model
  Bytes bytes;
  // The first entry in MHz before and after the conversion, and where that
  // leaves it, read by hand (not by the viewer's code).
  std::string first_mhz_before = {};
  std::string first_mhz_after = {};
  // 851.0000 MHz lands on 902.0000: half its channel lies below the band.
  std::string first_status = "moves into band";
};

// Block 0 in use with ten entries, block 1 skipped (lead byte 5), the rest
// skipped too (lead byte 1).
inline Bytes Tk431File() {
  Bytes bytes = Kpg16dFile(1, kViewFiller);
  SetKpg16dLead(bytes, 0, 0);
  SetKpg16dLead(bytes, 1, 5);
  const int codes[10] = {0x1A41, 0x1BD0, 0x17C1, 0x1A90, 0x1B80, 0x1BCF, 0x1A40, 0x0000, 0x1B7F, 0x1A8F};
  const int flags[10] = {0x12, 0x00, 0x00, 0x02, 0x32, 0x10, 0x12, 0x00, 0xFF, 0x00};
  for (int k = 1; k <= 10; ++k) SetKpg16dEntry(bytes, 0, k, codes[k - 1], flags[k - 1]);
  return bytes;
}

// List 0 at 616 with three records, list 1 absent with one 0xFF byte, list 2 empty.
inline Bytes Tk941File() {
  Bytes bytes = Kpg25dFile(760, kViewFiller);
  SetKpg25dList(bytes, 0, 0x6850, 3);
  bytes[11] = 0x68;  // list 1: only its low byte holds 0xFF
  SetKpg25dList(bytes, 2, 0x6900, 0);
  SetKpg25dRecord(bytes, 616, 0x9A41, 0x06);  // 935.0125 -> 902.0125
  SetKpg25dRecord(bytes, 635, 0x9B80, 0x02);  // 939.0000 -> 926.0000
  SetKpg25dRecord(bytes, 654, 0x9BD0, 0x06);  // 940.0000 stays
  return bytes;
}

// List 3 at 616 with five records.
inline Bytes Tk940File() {
  Bytes bytes = Kpg25dFile(760, kViewFiller);
  SetKpg25dList(bytes, 3, 0x6850, 5);
  SetKpg25dRecord(bytes, 616, 0x8000, 0x11);  // 851.0000 -> 902.0000
  SetKpg25dRecord(bytes, 635, 0x85FF, 0x00);  // 870.1875 -> 928.1875, outside the band
  SetKpg25dRecord(bytes, 654, 0x8600, 0x00);  // 870.2000 stays
  SetKpg25dRecord(bytes, 673, 0x9500, 0x00);  // 918.2000 stays
  SetKpg25dRecord(bytes, 692, 0x7610, 0x00);  // no reading -> 870.2000
  return bytes;
}

// The whole TK-930 grid inside the file.
inline Bytes Tk930File() {
  Bytes bytes = Kpg5dFile(500, kViewFiller);
  for (std::size_t group = 0; group < 6; ++group) {
    for (std::size_t slot = 0; slot < 4; ++slot) SetKpg5dCode(bytes, 151 + 64 * group + 2 * slot, 0x8100);
  }
  SetKpg5dCode(bytes, 151, 31713);   // 851.0125 -> 902.0125
  SetKpg5dCode(bytes, 153, 32432);   // 860.0000 -> 918.0000
  SetKpg5dCode(bytes, 155, 33232);   // 870.0000 stays
  SetKpg5dCode(bytes, 157, 0x90D0);  // 918.0000 stays
  return bytes;
}

// A TK-930HD file cut short inside its first group: the conversion lengthens it.
inline Bytes Tk930HdFile() {
  Bytes bytes = Kpg5dFile(566, kViewFiller);
  SetKpg5dCode(bytes, 561, 0x7F00);  // 861.0000 -> 919.0000
  SetKpg5dCode(bytes, 563, 0x7BE1);  // 851.0125 -> 902.0125
  return bytes;
}

inline Bytes Kpg49dFile() {
  using dat::FrequencyField;
  DatFileBuilder file(dat::DatVariant::kKpg49d);
  file.System(1, 0x0100, 2).System(3, 0x0200, 1, 0x00);
  file.GroupNumber(1, 0, 11).GroupNumber(1, 1, 12).GroupNumber(3, 0, 31);
  file.Field(1, 0, FrequencyField::kRx, {0x50, 0x12, 0x55, 0x93})   // 935.5125 -> 927.5125
      .Field(1, 0, FrequencyField::kTx, {0x50, 0x12, 0x65, 0x89})   // 896.5125 -> 902.5125
      .CodeByte(1, 0, FrequencyField::kRx, 0x33)
      .Field(1, 1, FrequencyField::kRx, {0x50, 0x12, 0x75, 0x92})   // 927.5125 stays
      .Field(1, 1, FrequencyField::kTx, {0x00, 0x00, 0x10, 0x90})   // 901.0000 stays
      .CodeByte(1, 1, FrequencyField::kTx, 0x33)                    // 0x33 -> 0x32 alone
      .Field(3, 0, FrequencyField::kRx, {0x50, 0x12, 0x7A, 0x93})   // not BCD, moved by R3
      .Field(3, 0, FrequencyField::kTx, {0x50, 0x12, 0x00, 0x90});  // 900.0125 -> 903.0125
  return file.Bytes();
}

inline Bytes Kpg35dFile() {
  using dat::FrequencyField;
  DatFileBuilder file(dat::DatVariant::kKpg35d);
  file.System(2, 0x0180, 3).GroupNumber(2, 0, 5).GroupNumber(2, 1, 6).GroupNumber(2, 2, 7);
  file.Field(2, 0, FrequencyField::kRx, {0x25, 0x51, 0x35, 0x09})   // 935.5125 -> 927.5125
      .Field(2, 0, FrequencyField::kTx, {0x25, 0x01, 0x96, 0x08})   // 896.0125 -> 902.0125
      .Field(2, 1, FrequencyField::kRx, {0x00, 0x00, 0x50, 0x08})   // 850.0000 stays
      .Field(2, 2, FrequencyField::kRx, {0x00, 0x00, 0x36, 0x09})   // 936.0000 -> 919.0000
      .Field(2, 2, FrequencyField::kTx, {0x00, 0x00, 0x00, 0x09});  // 900.0000 -> 903.0000
  return file.Bytes();
}

inline std::vector<ModelFile> EveryModelFile() {
  return {{"RADIO.900", Tk431File(), "935.0125", "902.0125"},
          {"RADIO.910", Tk941File(), "935.0125", "902.0125"},
          {"RADIO.810", Tk940File(), "851.0000", "902.0000", "moves to the band edge"},
          {"RADIO.B80", Tk930File(), "851.0125", "902.0125"},
          {"RADIO.F80", Tk930HdFile(), "861.0000", "919.0000"},
          {"TKX81.DAT", Kpg49dFile(), "935.5125", "927.5125"},
          {"TK481.DAT", Kpg35dFile(), "935.5125", "927.5125"}};
}

// The file of EveryModelFile that is of the row's form, if there is one.
inline std::optional<ModelFile> ModelFileOf(const RowForm& row) {
  for (ModelFile& file : EveryModelFile()) {
    if (IsFileOf(row, file.name, file.bytes)) return std::move(file);
  }
  return std::nullopt;
}

}  // namespace orv::testkit
