#include "dat/dat_layout.h"

#include <limits>

namespace orv::dat {
namespace {

// The old arithmetic held positions in signed 16-bit integers; a sum above
// their range was a failure, not a wrap.
std::int64_t Signed16(std::int64_t value, FailurePlace where) {
  if (value > std::numeric_limits<std::int16_t>::max()) Fail(kOverflow, where);
  return value;
}

}  // namespace

std::int64_t SystemBase(int low, int high, FailurePlace where) {
  return Signed16(WideSystemBase(low, high), where);
}

std::int64_t Kpg35dBatchSystemBase(int low, int high, FailurePlace where) {
  return Signed16(WideSystemBase(low, high) + 34, where) - 34;
}

std::int64_t GroupCountPosition(DatVariant variant, int s, std::int64_t system_base) {
  return variant == DatVariant::kKpg49d ? system_base + 1 : 114 + s;
}

std::int64_t SystemTypePosition(DatVariant variant, int s, std::int64_t system_base) {
  return variant == DatVariant::kKpg49d ? system_base + 2 : 146 + s;
}

}  // namespace orv::dat
