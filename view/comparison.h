// How an entry fares in a conversion, and which bytes outside the entries
// differ between two versions of a file.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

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

std::string_view StatusText(EntryStatus status);
EntryStatus StatusOf(const SurveyEntry& entry, const Bytes& before, const Bytes& after);

// An entry held in the band before and changed to a frequency outside it: what
// a second conversion of a converted file does.
bool LeavesBand(const SurveyEntry& entry, const Bytes& before, const Bytes& after);

// What a file holds in one entry, without a conversion: "in band",
// "outside band" or "empty".
std::string_view HoldingText(const SurveyEntry& entry, const Bytes& bytes);

// Consecutive differing positions, with the bytes on both sides.
struct ByteRun {
  std::int64_t first;
  std::vector<int> before;
  std::vector<int> after;
  std::int64_t last() const { return first + static_cast<std::int64_t>(before.size()) - 1; }
};

// The differing bytes at positions 1 to common_length that belong to no entry.
std::vector<ByteRun> DifferencesOutsideEntries(const std::vector<SurveyEntry>& entries,
                                               const Bytes& before, const Bytes& after,
                                               std::int64_t common_length);

}  // namespace orv::view
