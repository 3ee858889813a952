// Which group records Tunedit can reach, and why not, read from a file's
// bytes without running it: the web page offers Edit on exactly these. The
// rules are the editor's own, in its order: the system's base, its type byte,
// the group number, the record inside the file, the last record that holds
// the number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dat/dat_layout.h"
#include "dat/tunedit_frequency.h"
#include "runtime/file_form.h"

namespace orv::dat {

enum class TuneditReach {
  kEditable,
  kOverflow,       // the system lies beyond the 16-bit layout: Tunedit stops with "Overflow"
  kTrunked,        // "Trunked System detected."
  kGroupNumber,    // 0 or above 240 (unused records hold 255): "Invalid Group Number."
  kPastEnd,        // the record runs past the end of the file: "Group Not found."
  kNumberUsedLater // a later record holds the same number, and Tunedit edits that one
};

struct TuneditGroup {
  int system = 0;        // 1 to 32
  int record = 0;        // 0-based place in the system block
  int group_number = 0;  // as stored
  TuneditReach reach = TuneditReach::kEditable;
  int later_record = -1;  // with kNumberUsedLater: the record Tunedit edits instead
  FieldBytes rx{};
  FieldBytes tx{};
  std::int64_t rx_at = 0;  // FieldByte 1 of each field
  std::int64_t tx_at = 0;
};

// Every group record of every present system, in file order (a record whose
// group number lies past the end of the file is not listed).
std::vector<TuneditGroup> TuneditGroups(const FileBytes& bytes, DatVariant variant);

// Why Tunedit cannot edit the record, in plain words; "" when it can.
std::string TuneditReachText(const TuneditGroup& group);

}  // namespace orv::dat
