// TK-941 and TK-940 (KPG25D lists) batches on arbitrary file bytes.
#include <cstddef>
#include <cstdint>

#include "convert800/tk940.h"
#include "convert900/tk941.h"
#include "fuzz/batch_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orv::fuzz;
  const Bytes input(data, data + size);
  CheckBatch("TK-941", input, orv::ConvertTk941, ModelTk941,
             {.idempotent = true, .never_lengthens = false});
  // A TK-940 code raised from below 0x72E0 is raised again by a second run.
  CheckBatch("TK-940", input, orv::ConvertTk940, ModelTk940,
             {.idempotent = false, .never_lengthens = false});
  return 0;
}
