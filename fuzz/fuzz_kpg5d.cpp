// The KPG5D grid converters (TK-930, TK-930HD) on arbitrary file bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzed_batches.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orv::fuzz;
  CheckTargetBatches(FuzzTarget::kKpg5d, Bytes(data, data + size));
  return 0;
}
