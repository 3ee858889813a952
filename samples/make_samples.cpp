// Writes the bundled sample data files, one for every radio, and
// samples/README, which says what each holds. The files are synthetic, made
// with the builders the tests use, so they are ours and come out the same on
// every run:
//
//   cmake --build build --target orvantik_make_samples && build/orvantik_make_samples samples
//
// Each holds a few channels that the conversion moves into 902-928 MHz, a few
// that it leaves outside, and one already in the band; the rest of the file
// is zeros, as in a file with few channels in use.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/bytes.h"
#include "testing/dat_file.h"
#include "testing/kpg16d_file.h"
#include "testing/kpg25d_file.h"
#include "testing/kpg5d_file.h"

namespace {

using namespace orv::testkit;
using orv::dat::DatVariant;
using orv::dat::FrequencyField;

struct Sample {
  std::string name;
  std::string holds;  // its line in samples/README
  Bytes bytes;
};

// TK-431 (KPG16D): block 0 with ten entries, block 1 skipped by its lead
// byte, block 2 with two entries, blocks 3 to 15 not in use.
Sample Tk431() {
  Bytes bytes = Kpg16dFile(0, Same(0));
  const int codes[10] = {0x1A41, 0x1A8F, 0x1AA0, 0x1B00, 0x1B80, 0x1BCF, 0x1A40, 0x1BD0, 0x17C1, 0x1B7F};
  const int flags[10] = {0x12, 0x00, 0x02, 0x16, 0x32, 0x10, 0x12, 0x00, 0x00, 0xFF};
  for (int entry = 1; entry <= 10; ++entry) {
    SetKpg16dEntry(bytes, 0, entry, codes[entry - 1], flags[entry - 1]);
  }
  SetKpg16dLead(bytes, 1, 1);
  for (int entry = 1; entry <= 10; ++entry) SetKpg16dEntry(bytes, 1, entry, 0x1A41, 0x12);
  SetKpg16dEntry(bytes, 2, 1, 0x1A50, 0x00);
  SetKpg16dEntry(bytes, 2, 2, 0x1B10, 0x12);
  for (int block = 3; block < 16; ++block) SetKpg16dLead(bytes, block, 0xFF);
  return {"radio.900",
          "TK-431 (KPG16D): 20 entries in blocks 0 and 2, 9 of them 935-940 MHz "
          "that move into the band; block 1 is skipped (lead byte 1).",
          bytes};
}

// Record k of a list that starts at the given position (the list pointer is
// the position + 26088).
struct Record {
  int code;
  int flag;
};

void AddList(Bytes& bytes, int list, int start, const std::vector<Record>& records) {
  SetKpg25dList(bytes, list, start + 26088, static_cast<int>(records.size()));
  for (std::size_t k = 0; k < records.size(); ++k) {
    SetKpg25dRecord(bytes, start + 19 * static_cast<std::int64_t>(k), records[k].code,
                    records[k].flag);
  }
}

// TK-941 (KPG25D): two lists; each of the three rules with and without the
// flag pair (0x06), and codes the rules leave alone.
Sample Tk941() {
  Bytes bytes = Kpg25dFile(1024, Same(0));
  AddList(bytes, 0, 616,
          {{0x9A41, 0x00}, {0x9A41, 0x06}, {0x9AB0, 0x02}, {0x9B10, 0x06}, {0x9B90, 0x04},
           {0x9BCF, 0x07}, {0x9A40, 0x00}, {0x9BD0, 0x06}});
  AddList(bytes, 1, 800, {{0x97C1, 0x00}, {0x9B00, 0x00}, {0x9B80, 0x06}});
  return {"radio.910",
          "TK-941 (KPG25D): lists 0 and 1, 11 records; 8 of 935.0125-939.9875 MHz move into "
          "the band (flag pair set and not), 935.0000 and 940.0000 MHz stay outside, "
          "927.0125 MHz stays in the band.",
          bytes};
}

// TK-940 (KPG25D): both raising steps and their edges, one code that lands
// just above the band, and an empty record (code 0) that a second run would
// raise again.
Sample Tk940() {
  Bytes bytes = Kpg25dFile(1024, Same(0));
  AddList(bytes, 0, 616,
          {{0x8000, 0x00}, {0x82C0, 0x06}, {0x82D0, 0x00}, {0x8500, 0x02}, {0x85F0, 0x00},
           {0x85FF, 0x00}, {0x8600, 0x00}, {0x97C1, 0x00}});
  AddList(bytes, 1, 800, {{0x8140, 0x00}, {0x0000, 0x00}});
  return {"radio.810",
          "TK-940 (KPG25D): lists 0 and 1, 10 records; 851-870 MHz codes move up, "
          "870.1875 MHz moves to 928.1875 MHz, outside the band; one record holds code 0, which "
          "each run raises again (convert a TK-940 file once).",
          bytes};
}

// KPG5D: the slots of the first groups of the grid; the other slots hold 0.
Sample Kpg5d(bool hd) {
  const std::size_t first = hd ? 561 : 151;
  const std::size_t spacing = hd ? 192 : 64;
  Bytes bytes = Kpg5dFile(hd ? 2400 : 512, Same(0));
  const int codes[8] = {0x7BE1, 0x7C20, 0x7EAF, 0x7EB0, 0x7F00, 0x81CF, 0x7BE0, 0x81D0};
  for (int i = 0; i < 8; ++i) {
    SetKpg5dCode(bytes, first + spacing * (i / 4) + 2 * (i % 4), codes[i]);
  }
  SetKpg5dCode(bytes, first + 2 * spacing, 0x9000);
  if (hd) {
    return {"radio.f80",
            "TK-930HD (KPG5D): groups 0 to 2 of the 10-slot grid in use; 6 slots of "
            "851-870 MHz move up into the band, 851.0000 and 870.0000 MHz stay outside, "
            "915.4000 MHz stays in the band.",
            bytes};
  }
  return {"radio.b80",
          "TK-930 (KPG5D): groups 0 to 2 of the 4-slot grid in use; 6 slots of "
          "851-870 MHz move up into the band, 851.0000 and 870.0000 MHz stay outside, "
          "915.4000 MHz stays in the band.",
          bytes};
}

void SetGroup(DatFileBuilder& file, int s, int r, FieldBytes rx,
              FieldBytes tx) {
  file.GroupNumber(s, r, r + 1).Field(s, r, FrequencyField::kRx, rx).Field(s, r, FrequencyField::kTx, tx);
}

// KPG49D: frequencies in units of 10 Hz, lowest BCD byte first. System 1 is
// conventional (Tunedit can edit it), system 2 trunked.
Sample Kpg49d() {
  DatFileBuilder file(DatVariant::kKpg49d);
  file.System(1, 0x0080, 4, 0xFF);
  SetGroup(file, 1, 0, {0x50, 0x12, 0x55, 0x93}, {0x50, 0x12, 0x65, 0x89});  // 935.5125, 896.5125
  SetGroup(file, 1, 1, {0x50, 0x87, 0x89, 0x93}, {0x00, 0x00, 0x75, 0x89});  // 938.9875, 897.5000
  SetGroup(file, 1, 2, {0x00, 0x00, 0x00, 0x94}, {0x00, 0x00, 0x10, 0x90});  // 940.0000, 901.0000
  SetGroup(file, 1, 3, {0x50, 0x12, 0x75, 0x92}, {0x50, 0x12, 0x00, 0x90});  // 927.5125, 900.0125
  file.CodeByte(1, 0, FrequencyField::kRx, 0x33).CodeByte(1, 0, FrequencyField::kTx, 0x33);
  file.System(2, 0x0121, 2, 0x00);
  SetGroup(file, 2, 0, {0x00, 0x00, 0x60, 0x93}, {0x50, 0x12, 0x60, 0x89});  // 936.0000, 896.0125
  SetGroup(file, 2, 1, {0x50, 0x12, 0x90, 0x93}, {0x00, 0x00, 0x10, 0x90});  // 939.0125, 901.0000
  // Names as the programming package keeps them, padded with blanks or 0xFF.
  file.SystemName(1, "REPEATERS").SystemName(2, "TRUNK 2", 0xFF);
  file.GroupName(1, 0, "HOME RPT").GroupName(1, 1, "**TEST**").GroupName(1, 2, "SIMPLEX", 0xFF);
  file.GroupName(1, 3, "LINK").GroupName(2, 0, "DISPATCH").GroupName(2, 1, "YARD", 0xFF);
  return {"kpg49d.dat",
          "TK-481/981 (KPG49D, signature \"49\"): system 1 \"REPEATERS\" (conventional, "
          "groups 1 to 4) and system 2 \"TRUNK 2\" (trunked, groups 1 and 2), each group "
          "named too; the batch makes 8 changes, RX 935-939 and TX 896-900 MHz; RX 940.0000 "
          "and TX 901.0000 MHz stay outside. Tunedit edits system 1.",
          file.Bytes()};
}

// KPG35D: frequencies in units of 100 Hz; both fields follow the same table.
Sample Kpg35d() {
  DatFileBuilder file(DatVariant::kKpg35d);
  file.System(1, 0x0080, 4, 0xFF);
  SetGroup(file, 1, 0, {0x25, 0x51, 0x35, 0x09}, {0x25, 0x51, 0x96, 0x08});  // 935.5125, 896.5125
  SetGroup(file, 1, 1, {0x00, 0x00, 0x39, 0x09}, {0x00, 0x50, 0x97, 0x08});  // 939.0000, 897.5000
  SetGroup(file, 1, 2, {0x00, 0x00, 0x40, 0x09}, {0x00, 0x00, 0x01, 0x09});  // 940.0000, 901.0000
  SetGroup(file, 1, 3, {0x25, 0x51, 0x27, 0x09}, {0x25, 0x01, 0x00, 0x09});  // 927.5125, 900.0125
  file.System(2, 0x0121, 2, 0x00);
  SetGroup(file, 2, 0, {0x00, 0x00, 0x98, 0x08}, {0x00, 0x00, 0x36, 0x09});  // 898.0000, 936.0000
  SetGroup(file, 2, 1, {0x50, 0x12, 0x37, 0x09}, {0x00, 0x00, 0x01, 0x09});  // 937.1250, 901.0000
  return {"kpg35d.dat",
          "TK-481 (KPG35D, signature \"35\"): system 1 (conventional, groups 1 to 4) "
          "and system 2 (trunked, groups 1 and 2); 935-939 and 896-900 MHz move in either "
          "field; 940.0000 and 901.0000 MHz stay outside. Tunedit edits system 1.",
          file.Bytes()};
}

// The text in lines of at most 78 columns, each beginning with the indent.
std::string Wrapped(const std::string& text, const std::string& indent) {
  std::string out, line = indent;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    if (line.size() > indent.size() && line.size() + 1 + word.size() > 78) {
      out += line + "\n";
      line = indent;
    }
    if (line.size() > indent.size()) line += ' ';
    line += word;
    at = end + 1;
  }
  return out + line + "\n";
}

constexpr char kReadmeHead[] =
    "Sample data files, one for every radio that orvantik converts. They are\n"
    "synthetic: made by samples/make_samples.cpp from the builders the tests use,\n"
    "so they come out the same on every run. Convert a copy, never these:\n"
    "\n"
    "    mkdir -p scratch && cp samples/radio.910 scratch/ && (cd scratch && ../build/orvantik radio.910)\n"
    "\n"
    "orvantik-view --preview FILE shows what the conversion changes in each.\n"
    "\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvantik_make_samples DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  const std::vector<Sample> samples = {Tk431(),      Tk941(),  Tk940(), Kpg5d(false),
                                       Kpg5d(true), Kpg49d(), Kpg35d()};
  std::string readme = kReadmeHead;
  for (const Sample& sample : samples) {
    std::ofstream out(dir / sample.name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(sample.bytes.data()),
              static_cast<std::streamsize>(sample.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "orvantik_make_samples: cannot write %s\n", sample.name.c_str());
      return 1;
    }
    readme += sample.name + " (" + std::to_string(sample.bytes.size()) + " bytes)\n" +
              Wrapped(sample.holds, "    ");
  }
  std::ofstream out(dir / "README", std::ios::trunc);
  out << readme;
  return out ? 0 : 1;
}
