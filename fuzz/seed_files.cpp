// Writes the seed corpus of the fuzz targets: small files made by the test
// builders, one for each road through a converter (a plain conversion, a
// short file, a failure, lists or systems over each other).
//
//   orvantik_fuzz_seeds fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "testing/workload_files.h"

namespace {

using orv::testkit::Bytes;
using orv::dat::DatVariant;
using orv::dat::FrequencyField;
using orv::testkit::DatFileBuilder;

std::filesystem::path g_root;

// Makes the family directory on demand and replaces a seed of the same name; files under other
// names stay. Binary mode keeps every byte as given.
void Seed(const std::string& family, const std::string& name, const Bytes& bytes) {
  std::filesystem::create_directories(g_root / family);
  std::ofstream out(g_root / family / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Kpg16dSeeds() {
  using namespace orv::testkit;
  Seed("kpg16d", "typical", orv::testkit::Tk431Typical());
  Seed("kpg16d", "every-entry", orv::testkit::Tk431Worst());
  // Entry k pairs codes[k - 1] with flags[k - 1], so that codes fall on both sides of each range
  // limit. 0x1A41 with 0x02 has half the 0x12 pair and drops by the plain 640 to 0x17C1; 0x1A90
  // with 0x13 has both bits and drops by 2320 to 0x1180.
  Bytes edges = Kpg16dFile();
  const int codes[] = {0x1A40, 0x1A41, 0x1A8F, 0x1A90, 0x1B7F, 0x1B80, 0x1BCF, 0x1BD0, 0x1AFF, 0x1B00};
  const int flags[] = {0x12, 0x02, 0x10, 0x13, 0xFF, 0x00, 0x16, 0x32, 0x12, 0x00};
  for (int k = 1; k <= 10; ++k) SetKpg16dEntry(edges, 0, k, codes[k - 1], flags[k - 1]);
  SetKpg16dLead(edges, 1, 7);
  Seed("kpg16d", "window-edges", edges);
  // The first code, 0x1A41, fits in 40 bytes but its flag at position 93 does not: it reads as 0,
  // and writing it back lengthens the file.
  Bytes cut(40, 0);
  cut[32] = 0x41;
  cut[33] = 0x1A;
  Seed("kpg16d", "flag-past-the-end", cut);
}

void Kpg25dSeeds() {
  using namespace orv::testkit;
  Seed("kpg25d", "typical-941", orv::testkit::Kpg25dTypical(0x9A41));
  Seed("kpg25d", "typical-940", orv::testkit::Kpg25dTypical(0x82C0));
  // Pointer 0x6850 is 26704, less 26088 gives position 616; the next records follow 19 bytes
  // apart.
  Bytes shared = Kpg25dFile(800, Varying(11, 5));
  SetKpg25dList(shared, 0, 0x6850, 2);
  SetKpg25dList(shared, 1, 0x6850, 3);  // the same records again
  SetKpg25dList(shared, 2, 0x6851, 2);  // one byte further on
  SetKpg25dRecord(shared, 616, 0x9A41, 0x06);
  SetKpg25dRecord(shared, 635, 0x72E0, 0x04);
  SetKpg25dRecord(shared, 654, 0x82D0, 0xFF);
  Seed("kpg25d", "shared-lists", shared);
  // List 0 comes first, so TK-941 has already changed a record when pointer 0xE5E9 ends the run
  // with an overflow.
  Bytes overflow = Kpg25dFile(700, Varying(11, 5));
  SetKpg25dList(overflow, 0, 0x6850, 1);
  SetKpg25dRecord(overflow, 616, 0x9B80, 0x00);
  SetKpg25dList(overflow, 1, 0xE5E9, 1);
  Seed("kpg25d", "overflow", overflow);
  Bytes low = Kpg25dFile(700, Varying(11, 5));
  SetKpg25dList(low, 0, 0x65E0, 3);  // records from position -8
  Seed("kpg25d", "bad-record-number", low);
  // Pointer 0x6900 leads to position 792. TK-941 leaves the zeros read there, while TK-940 raises
  // each code to 4080 and lengthens the file.
  Bytes past = Kpg25dFile(300, Varying(11, 5));
  SetKpg25dList(past, 3, 0x6900, 4);  // records past the end
  SetKpg25dRecord(past, 281, 0x9A41, 0x06);
  Seed("kpg25d", "records-past-the-end", past);
}

void Kpg5dSeeds() {
  Seed("kpg5d", "typical-930", orv::testkit::Kpg5dGridFile(false, false));
  Seed("kpg5d", "full-grid-930hd", orv::testkit::Kpg5dGridFile(true, true));
  Bytes edges = orv::testkit::Kpg5dFile(500);
  const int codes[] = {0x7BE0, 0x7BE1, 0x7EAF, 0x7EB0, 0x81CF, 0x81D0, 0x7C20, 0x7F00};
  for (int i = 0; i < 8; ++i) orv::testkit::SetKpg5dCode(edges, 151 + 2 * (i % 4) + 64 * (i / 4), codes[i]);
  Seed("kpg5d", "window-edges", edges);
  // Only the first TK-930 row fits in 160 bytes; later slots read as 0 and are still written.
  Seed("kpg5d", "short", Bytes(160, 0x7C));
}

void DatSeeds() {
  for (DatVariant v : {DatVariant::kKpg49d, DatVariant::kKpg35d}) {
    const std::string tag = v == DatVariant::kKpg49d ? "49" : "35";
    Seed("dat", "typical-" + tag, orv::testkit::DatTypical(v));
    DatFileBuilder big = DatFileBuilder(v);
    big.System(1, 0x0100, 2).Field(1, 0, FrequencyField::kRx, {0x50, 0x12, 0x55, 0x93});
    // Pointer 0x7FF0 gives base 32752 + 51 = 32803, over the 32767 limit, with system 1 walked
    // before it.
    big.System(2, 0x7FF0, 1).Field(2, 0, FrequencyField::kRx, {0x25, 0x51, 0x35, 0x09});
    Seed("dat", "overflow-" + tag, big.Bytes());
    Bytes cut = orv::testkit::DatTypical(v);
    cut.resize(cut.size() - 100);
    Seed("dat", "cut-off-" + tag, cut);
    DatFileBuilder over(v);  // a system's records over the pointer table
    // Pointers 0 and 2 give bases 51 and 53, so the two systems' records start at 83 and 85.
    over.System(1, 0, 3).System(2, 2, 2).CodeByte(1, 0, FrequencyField::kRx, 0x33);
    over.Field(2, 1, FrequencyField::kTx, {0x25, 0x01, 0x96, 0x08});
    Seed("dat", "systems-over-each-other-" + tag, over.Bytes());
  }
  // Positions 4 and 5 both read '9', which matches neither signature, so the mode question is
  // never reached.
  Seed("dat", "no-signature", Bytes(200, 0x39));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvantik_fuzz_seeds CORPUS_DIR\n");
    return 2;
  }
  // Must be set before the first seed is written, since Seed builds its paths from it.
  g_root = argv[1];
  Kpg16dSeeds();
  Kpg25dSeeds();
  Kpg5dSeeds();
  DatSeeds();
  return 0;
}
