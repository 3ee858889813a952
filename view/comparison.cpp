#include "view/comparison.h"

#include <set>

namespace orv::view {

std::string_view StatusText(EntryStatus status) {
  switch (status) {
    case EntryStatus::kMovesIntoBand: return "moves into band";
    case EntryStatus::kMovesOutsideBand: return "moves outside band";
    case EntryStatus::kStaysInBand: return "stays in band";
    case EntryStatus::kStaysOutsideBand: return "stays outside band";
    case EntryStatus::kEmpty: return "empty";
  }
  return "";
}

bool LeavesBand(const SurveyEntry& entry, const Bytes& before, const Bytes& after) {
  return FrequencyBytesDiffer(entry, before, after) && InBand(EntryReading(entry, before)) &&
         !InBand(EntryReading(entry, after));
}

std::string_view HoldingText(const SurveyEntry& entry, const Bytes& bytes) {
  if (HoldsNoChannel(entry, bytes)) return "empty";
  return InBand(EntryReading(entry, bytes)) ? "in band" : "outside band";
}

EntryStatus StatusOf(const SurveyEntry& entry, const Bytes& before, const Bytes& after) {
  const bool in_band = InBand(EntryReading(entry, after));
  if (FrequencyBytesDiffer(entry, before, after)) {
    return in_band ? EntryStatus::kMovesIntoBand : EntryStatus::kMovesOutsideBand;
  }
  if (HoldsNoChannel(entry, before)) return EntryStatus::kEmpty;
  return in_band ? EntryStatus::kStaysInBand : EntryStatus::kStaysOutsideBand;
}

std::vector<ByteRun> DifferencesOutsideEntries(const std::vector<SurveyEntry>& entries,
                                               const Bytes& before, const Bytes& after,
                                               std::int64_t common_length) {
  std::set<std::int64_t> entry_positions;
  for (const SurveyEntry& entry : entries) {
    for (std::int64_t p : AllPositions(entry.bytes)) entry_positions.insert(p);
  }
  std::vector<ByteRun> runs;
  for (std::int64_t p = 1; p <= common_length; ++p) {
    const int was = ByteAt(before, p);
    const int is = ByteAt(after, p);
    if (was == is || entry_positions.count(p) != 0) continue;
    if (runs.empty() || runs.back().last() != p - 1) runs.push_back({p, {}, {}});
    runs.back().before.push_back(was);
    runs.back().after.push_back(is);
  }
  return runs;
}

}  // namespace orv::view
