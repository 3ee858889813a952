// DAT files (KPG49D and KPG35D, told apart by their signature) answered with
// Enter at the mode question, so that the batch runs, on arbitrary file bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzed_batches.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orv::fuzz;
  CheckTargetBatches(FuzzTarget::kDat, Bytes(data, data + size));
  return 0;
}
