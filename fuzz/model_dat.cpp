// DAT files answered with Enter at the mode question: the KPG49D or KPG35D
// batch. Systems s = 1 to 32 through pointers at 51 + 2(s - 1) (0xFF in
// either byte: no system), their base at pointer + 51, group record r from
// base + 32 + 32r with the RX MHz bytes at +3, +4 and the TX ones at +7, +8
// (KPG49D code bytes at +9 and +10). A file whose tables or records lead past
// its end is refused whole and named as not supported; a system whose group
// count an earlier system raised is walked up to the end of the file.
#include "fuzz/model_file.h"

#include <cstdio>

namespace orv::fuzz {
namespace {

constexpr const char* kModeQuestion = "To enter Tunedit mode enter E, For Normal batch Hit Enter.? \n";

struct Mhz {
  int x;
  int m;
};

// KPG49D, units of 10 Hz: RX 935-939 MHz, TX 896-900 MHz.
Mhz Move49(bool rx, Mhz f) {
  if (rx && f.m == 0x93) {
    if (f.x >= 0x50 && f.x <= 0x59) return {f.x + 0x20, 0x92};
    if (f.x >= 0x60 && f.x <= 0x69) return {f.x + 0x30, 0x91};
    if (f.x >= 0x70 && f.x <= 0x89) return {f.x - 0x70, 0x92};
    if (f.x >= 0x90 && f.x <= 0x99) return {f.x - 0x30, 0x92};
  }
  if (!rx && f.m == 0x89) {
    if (f.x >= 0x60 && f.x <= 0x6F) return {f.x - 0x40, 0x90};
    if (f.x >= 0x70 && f.x <= 0x99) return {f.x, 0x90};
  }
  if (!rx && f.m == 0x90 && f.x <= 0x09) return {f.x + 0x30, 0x90};
  return f;
}

// KPG35D, units of 100 Hz, both fields: a whole frequency of 935-939 MHz or
// 896-900 MHz moves; the MHz byte moves only with its own hundreds digit.
Mhz Move35(Mhz f) {
  struct Row {
    int x, m, to;
  };
  constexpr Row rows[] = {{0x35, 9, 0x27}, {0x36, 9, 0x19}, {0x37, 9, 0x20}, {0x38, 9, 0x21},
                          {0x39, 9, 0x26}, {0x96, 8, 0x02}, {0x97, 8, 0x07}, {0x98, 8, 0x08},
                          {0x99, 8, 0x09}, {0x00, 9, 0x03}};
  for (const Row& row : rows) {
    if (f.x == row.x && f.m == row.m) return {row.to, 9};
  }
  return f;
}

std::string Count(long n) {
  char text[32];
  std::snprintf(text, sizeof text, " %ld ", n);
  return text;
}

// Every table entry, count and record that the batch would use lies inside the file.
bool InsideFile(ModelFile& file, bool k49) {
  const std::int64_t size = file.Size();
  if (size < 114) return false;
  for (std::int64_t s = 1; s <= 32; ++s) {
    const int low = file.Read(49 + 2 * s, kStructure);
    const int high = file.Read(50 + 2 * s, kStructure);
    if (low == 0xFF || high == 0xFF) continue;
    const std::int64_t base = high * 256 + low + 51;
    const std::int64_t count_at = k49 ? base + 1 : 114 + s;
    if (count_at > size) return false;
    const int groups = file.Read(count_at, kStructure);
    if (groups > 0 && base + 32 * groups + (k49 ? 10 : 8) > size) return false;
  }
  return true;
}

}  // namespace

ModelOutcome ModelDatBatch(const Bytes& input) {
  ModelFile file(input);
  ModelOutcome outcome;
  const int first = file.Read(4, kStructure);
  const int second = file.Read(5, kStructure);
  const bool k49 = first == '4' && second == '9';
  const bool k35 = first == '3' && second == '5';
  if (!k49 && !k35) {
    outcome.bytes = file.bytes();
    outcome.screen = "File not supported...\n";
    return outcome;
  }
  outcome.screen = k49 ? "Proccessing data file for TK-x81 built using KPG49D..\n"
                       : "Proccessing data file for TK-481 built using KPG35D..\n";
  outcome.screen += kModeQuestion;
  if (!InsideFile(file, k49)) {
    outcome.bytes = file.bytes();
    outcome.screen += "File not supported...\n";
    outcome.reads_own_writes = file.ReadsOwnWrites();
    return outcome;
  }
  long changes = 0;
  try {
    for (std::int64_t s = 1; s <= 32; ++s) {
      const int low = file.Read(49 + 2 * s, kStructure);
      const int high = file.Read(50 + 2 * s, kStructure);
      if (low == 0xFF || high == 0xFF) continue;
      const std::int64_t base = high * 256 + low + 51;
      int groups = 0;
      if (k49) {
        if (base > 32767) throw ModelFailure{"Overflow"};
        groups = file.Read(base + 1, kStructure);
      } else {
        groups = file.Read(114 + s, kStructure);
        if (base + 34 > 32767) throw ModelFailure{"Overflow"};
      }
      for (std::int64_t r = 0; r < groups; ++r) {
        // A count raised by an earlier system's fields may lead past the end:
        // the batch stops there rather than lengthen the file.
        if (base + 32 + 32 * r + (k49 ? 10 : 8) > file.Size()) break;
        for (bool rx : {true, false}) {
          const std::int64_t x_at = base + 32 + 32 * r + (rx ? 3 : 7);
          const std::int64_t code_at = base + 32 + 32 * r + (rx ? 9 : 10);
          const Mhz read{file.Read(x_at, x_at), file.Read(x_at + 1, x_at)};
          int code = k49 ? file.Read(code_at, x_at) : 0;
          const Mhz moved = k49 ? Move49(rx, read) : Move35(read);
          if (moved.x != read.x || moved.m != read.m) ++changes;
          file.Write(x_at, moved.x, x_at);
          file.Write(x_at + 1, moved.m, x_at);
          outcome.named.insert({x_at, x_at + 1});
          if (k49) {
            if (code == 0x33) code = 0x32;
            file.Write(code_at, code, x_at);
            outcome.named.insert(code_at);
          }
        }
      }
    }
    outcome.screen += k49 ? "Proccessing Complete. " + Count(changes) + "Chanage(s) made.\n"
                          : "Proccessing Complete." + Count(changes) + "Change(s) made.\n";
  } catch (const ModelFailure& failure) {
    outcome.failure = failure.text;
  }
  outcome.bytes = file.bytes();
  outcome.reads_own_writes = file.ReadsOwnWrites();
  return outcome;
}

}  // namespace orv::fuzz
