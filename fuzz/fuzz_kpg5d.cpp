// TK-930 and TK-930HD (KPG5D grids) batches on arbitrary file bytes.
#include <cstddef>
#include <cstdint>

#include "convert800/tk930.h"
#include "fuzz/batch_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orv::fuzz;
  const Bytes input(data, data + size);
  // Raised codes start at 35793, above the 33231 limit, so a second run leaves them; every slot is
  // written back, so shorter files grow to 478 bytes.
  CheckBatch("TK-930", input,
             orv::ConvertTk930,
             [](const Bytes& file) { return ModelTk930(file, false); },
             {.idempotent = true, .never_lengthens = false});
  // This grid ends at byte 2308, so more inputs grow.
  CheckBatch("TK-930HD", input,
             orv::ConvertTk930Hd,
             [](const Bytes& file) { return ModelTk930(file, true); },
             {.idempotent = true, .never_lengthens = false});
  return 0;
}
