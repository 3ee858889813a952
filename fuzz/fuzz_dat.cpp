// DAT files (KPG49D and KPG35D, told apart by their signature) answered with
// Enter at the mode question, so that the batch runs, on arbitrary file bytes.
#include <cstddef>
#include <cstdint>

#include "dat/dat_routine.h"
#include "fuzz/batch_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orv::fuzz;
  const Bytes input(data, data + size);
  CheckBatch("DAT batch", input, orv::dat::DatRoutine,
             ModelDatBatch, {.idempotent = true, .never_lengthens = true}, {""});
  return 0;
}
