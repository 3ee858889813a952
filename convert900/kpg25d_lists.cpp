#include "convert900/kpg25d_lists.h"

namespace orv {
namespace {

bool FitsInt16(std::int32_t value) { return value >= -32768 && value <= 32767; }

}  // namespace

std::optional<std::int64_t> Kpg25dListStart(int pointer_low, int pointer_high) {
  // Worked in signed 16 bits: every intermediate must fit, or the list cannot be placed.
  std::int32_t value = pointer_high - 103;
  if (!FitsInt16(value)) return std::nullopt;
  value *= 256;
  if (!FitsInt16(value)) return std::nullopt;
  value += 279;
  if (!FitsInt16(value)) return std::nullopt;
  value += pointer_low;
  if (!FitsInt16(value)) return std::nullopt;
  return static_cast<std::int64_t>(value) + 1;
}

}  // namespace orv
