// TK-930 and TK-930HD: a fixed grid of two-byte code slots, every one written
// back; a code in 851-860 MHz goes up 51 MHz, in 860-870 MHz up 58 MHz.
#include "fuzz/model_file.h"

namespace orv::fuzz {

ModelOutcome ModelTk930(const Bytes& input, bool hd) {
  const std::int64_t first = hd ? 561 : 151;
  const std::int64_t spacing = hd ? 192 : 64;
  const int groups = hd ? 10 : 6;
  const int slots = hd ? 10 : 4;
  ModelFile file(input);
  ModelOutcome outcome;
  for (int r = 0; r < groups; ++r) {
    for (int j = 0; j < slots; ++j) {
      const std::int64_t p = first + r * spacing + 2 * j;
      int code = file.Read(p, p) + 256 * file.Read(p + 1, p);
      if (code >= 31713 && code <= 32431) {
        code += 4080;
      } else if (code >= 32432 && code <= 33231) {
        code += 4640;
      }
      file.Write(p, code % 256, p);
      file.Write(p + 1, code / 256, p);
      outcome.named.insert({p, p + 1});
    }
  }
  outcome.bytes = file.bytes();
  outcome.screen = std::string(hd ? "Processing data file for TK-930HD..\n"
                                  : "Processing data file for TK-930..\n") +
                   "Process Complete\n";
  outcome.reads_own_writes = file.ReadsOwnWrites();
  return outcome;
}

}  // namespace orv::fuzz
