/*
 * Compares two versions of a file byte by byte, skips the positions its entries cover, and joins
 * neighbouring differences into runs.
 */
#include "view/comparison.h"

#include <set>

namespace orv::view {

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
    // An equal byte or an entry's byte ends a run: differences at 5, 6 and 8 give runs 5-6 and 8.
    if (runs.empty() || runs.back().last() != p - 1) runs.push_back({p, {}, {}});
    runs.back().before.push_back(was);
    runs.back().after.push_back(is);
  }
  return runs;
}

}  // namespace orv::view
