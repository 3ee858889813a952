// Which bytes outside the entries differ between two versions of a file.
#pragma once

#include <cstdint>
#include <vector>

#include "view/survey.h"

namespace orv::view {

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
