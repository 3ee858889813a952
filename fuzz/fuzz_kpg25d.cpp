// The KPG25D list converters (TK-941, TK-940) on arbitrary file bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzed_batches.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orv::fuzz;
  CheckTargetBatches(FuzzTarget::kKpg25d, Bytes(data, data + size));
  return 0;
}
