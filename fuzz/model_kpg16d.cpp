// TK-431: sixteen blocks of 256 bytes; a block whose first byte is 0 has ten
// entries, a code word at block offset 0x20 + 2(k - 1) and a flag byte at
// 0x5C + (k - 1). A code 0x1A41 to 0x1BCF moves down by a fixed amount.
#include "fuzz/model_file.h"
#include "fuzz/model_lowering.h"

namespace orv::fuzz {

ModelOutcome ModelTk431(const Bytes& input) {
  ModelFile file(input);
  ModelOutcome outcome;
  for (std::int64_t block = 0; block < 16; ++block) {
    const std::int64_t start = 256 * block + 1;
    if (file.Read(start, kStructure) != 0) continue;
    for (std::int64_t k = 1; k <= 10; ++k) {
      const std::int64_t code_at = start + 0x20 + 2 * (k - 1);
      const std::int64_t flag_at = start + 0x5C + (k - 1);
      outcome.named.insert({code_at, code_at + 1, flag_at});
      LowerEntry(file, code_at, flag_at, 0x1A00, 0x12);
    }
  }
  outcome.bytes = file.bytes();
  outcome.screen = "Processing data file for TK-431..\nProcess Complete\n";
  outcome.reads_own_writes = file.ReadsOwnWrites();
  return outcome;
}

}  // namespace orv::fuzz
