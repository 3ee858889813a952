// TK-941 and TK-940: 32 lists found through pointers at 9 + 2i (low byte
// first, 255 in either byte: no list) and lengths at 74 + i; records of 19
// bytes from the pointer's position P - 26088, each with its code word in
// bytes 1 and 2 and its flag byte in byte 9.
#include "fuzz/model_file.h"
#include "fuzz/model_lowering.h"

namespace orv::fuzz {
namespace {

// The list start worked in signed 16 bits overflows for exactly these pointers.
bool ListStartOverflows(int low, int high) {
  return (high >= 230 && high <= 254) || (high == 229 && low >= 233 && low <= 254);
}

template <typename Record>
ModelOutcome WalkLists(const Bytes& input, const std::string& heading, Record convert) {
  ModelFile file(input);
  ModelOutcome outcome;
  outcome.screen = heading + "\n";
  try {
    for (std::int64_t i = 0; i < 32; ++i) {
      const int low = file.Read(9 + 2 * i, kStructure);
      const int high = file.Read(10 + 2 * i, kStructure);
      if (low == 255 || high == 255) continue;
      if (ListStartOverflows(low, high)) throw ModelFailure{"Overflow"};
      const std::int64_t start = high * 256 + low - 26088;
      const int length = file.Read(74 + i, kStructure);
      for (std::int64_t k = 0; k < length; ++k) {
        const std::int64_t record = start + 19 * k;
        if (record >= 1) outcome.named.insert({record, record + 1, record + 8});
        convert(file, record);
      }
    }
    outcome.screen += "Process Complete\n";
  } catch (const ModelFailure& failure) {
    outcome.failure = failure.text;
  }
  outcome.bytes = file.bytes();
  outcome.reads_own_writes = file.ReadsOwnWrites();
  return outcome;
}

}  // namespace

ModelOutcome ModelTk941(const Bytes& input) {
  return WalkLists(input, "Processing data file for TK-941..", [](ModelFile& file, std::int64_t r) {
    LowerEntry(file, r, r + 8, 0x9A00, 0x06);
  });
}

ModelOutcome ModelTk940(const Bytes& input) {
  return WalkLists(input, "Processing data file for TK-940..", [](ModelFile& file, std::int64_t r) {
    int code = file.Read(r, r) + 256 * file.Read(r + 1, r);
    const int flag = file.Read(r + 8, r);
    auto write = [&] {
      file.Write(r, code % 256, r);
      file.Write(r + 1, code / 256, r);
      file.Write(r + 8, flag, r);
    };
    if (code < 0x82D0) {  // below 860 MHz: up 51 MHz
      code += 4080;
      write();
    }
    if (code >= 0x82D0 && code <= 0x85FF) {  // 860-870 MHz (also after the first step): up 58 MHz
      code += 4640;
      write();
    }
  });
}

}  // namespace orv::fuzz
