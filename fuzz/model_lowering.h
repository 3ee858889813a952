// The lowering of a 900 MHz code word (TK-431 and TK-941), stated on the
// whole 16-bit code: three sub-ranges of the window above base, each with a
// plain amount and one for a set flag pair, which also loses its lower bit.
#pragma once

#include "fuzz/model_file.h"

namespace orv::fuzz {

inline void LowerEntry(ModelFile& file, std::int64_t code_at, std::int64_t flag_at, int base,
                       int flag_pair) {
  const int low = file.Read(code_at, code_at);
  const int high = file.Read(code_at + 1, code_at);
  int flag = file.Read(flag_at, code_at);
  const int offset = high * 256 + low - base;
  int plain = 0;
  int flagged = 0;
  if (offset >= 0x041 && offset <= 0x08F) {  // 935 MHz
    plain = 640;
    flagged = 2640;
  } else if (offset >= 0x090 && offset <= 0x17F) {  // 936-938 MHz
    plain = 1360;
    flagged = 2320;
  } else if (offset >= 0x180 && offset <= 0x1CF) {  // 939 MHz
    plain = 1040;
    flagged = 2880;
  } else {
    return;  // outside the window: not written
  }
  int code = high * 256 + low;
  if ((flag & flag_pair) == flag_pair) {
    code -= flagged;
    flag -= 2;
  } else {
    code -= plain;
  }
  file.Write(code_at, code % 256, code_at);
  file.Write(code_at + 1, code / 256, code_at);
  file.Write(flag_at, flag, code_at);
}

}  // namespace orv::fuzz
