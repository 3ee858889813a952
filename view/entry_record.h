// One record per entry, built once from the survey and the bytes before (and
// after) a conversion: what it is, where, its stored bytes and MHz on each
// side, and how it fares. The text table and the CSV table (which the web
// page shows) print these records; neither reads an entry's bytes again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/frequency_reading.h"
#include "view/survey.h"

namespace orv::view {

// Changed means the bytes that carry the frequency differ; an entry with no
// reading (or invalid BCD) counts as outside the band. An entry that holds no
// channel and is left so is empty; one that the conversion fills in moves.
enum class EntryStatus {
  kMovesIntoBand,
  kMovesOutsideBand,
  kStaysInBand,
  kStaysOutsideBand,
  kEmpty
};

inline constexpr EntryStatus kAllStatuses[] = {
    EntryStatus::kMovesIntoBand, EntryStatus::kMovesOutsideBand, EntryStatus::kStaysInBand,
    EntryStatus::kStaysOutsideBand, EntryStatus::kEmpty};

// "moves into band", ...
std::string_view StatusText(EntryStatus status);

// An entry as one version of the file holds it.
struct EntrySide {
  std::string stored;  // "9A41 flag 06", "50 12 55 93 code 33"
  Reading reading;
  bool empty = false;  // holds no channel
  std::string mhz;     // "935.0125", "-", "invalid BCD", or "empty"
  // What the file holds there: "in band", "outside band" or "empty".
  std::string_view holding;
};

struct EntryRecord {
  std::string where;          // "list 0 record 2"
  std::int64_t position = 0;  // its first position (a code word's low byte, FieldByte 1)
  EntrySide before;
  std::optional<EntrySide> after;      // none when a file is only shown
  std::optional<EntryStatus> change;   // with after: how the entry fares
  bool differs = false;      // with after: some byte of the entry differs
  bool leaves_band = false;  // in the band before, changed to a frequency outside it
  bool past_end = false;     // some byte of the entry lies past the end of the file

  // The status as the tables show it: the change, or else what the file holds.
  std::string_view status() const {
    return change ? StatusText(*change) : before.holding;
  }
};

// What the file holds in the entry; size is the whole file's length.
EntryRecord HoldingRecord(const SurveyEntry& entry, const Bytes& bytes, std::int64_t size);
// The entry before and after a conversion (or in two versions of a file).
EntryRecord ChangeRecord(const SurveyEntry& entry, const Bytes& before, const Bytes& after,
                         std::int64_t size);

}  // namespace orv::view
