// TK-431 (KPG16D) batch on arbitrary file bytes.
#include <cstddef>
#include <cstdint>

#include "convert900/tk431.h"
#include "fuzz/batch_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orv::fuzz;
  const Bytes input(data, data + size);
  // Lowered codes all land below 0x1A41, so a second run skips them; writing a flag past the end
  // lengthens the file.
  CheckBatch("TK-431", input, orv::ConvertTk431, ModelTk431,
             {.idempotent = true, .never_lengthens = false});
  return 0;
}
