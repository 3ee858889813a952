// The TK-431 converter through the built binary: a KPG16D file converted in
// place, every byte of the result and the whole screen compared.
#include <gtest/gtest.h>

#include "testing/kpg16d_file.h"
#include "testing/program_runner.h"

namespace orv::testkit {
namespace {

const std::string kScreen = ClearedBanner() +
                            "Processing data file for TK-431..\nProcess Complete\n";

struct EntryCase {
  int block;
  int entry;
  int code;
  int flag;
  int new_code;
  int new_flag;
};

const EntryCase kEntries[] = {
    {0, 1, 0x1A41, 0x12, 0x0FF1, 0x10},  // A, flagged, with borrow
    {0, 2, 0x1A40, 0x12, 0x1A40, 0x12},  // below the window
    {0, 3, 0x1A41, 0x00, 0x17C1, 0x00},  // A, plain, with borrow
    {0, 4, 0x1A8F, 0x02, 0x180F, 0x02},  // one flag bit only: plain
    {0, 5, 0x1A90, 0x10, 0x1540, 0x10},  // B
    {0, 6, 0x1AFF, 0x13, 0x11EF, 0x11},
    {0, 7, 0x1B00, 0x16, 0x11F0, 0x14},
    {0, 8, 0x1B7F, 0x32, 0x126F, 0x30},
    {0, 9, 0x1B80, 0xFF, 0x1040, 0xFD},  // C
    {0, 10, 0x1BCF, 0x00, 0x17BF, 0x00},
    {15, 1, 0x1BD0, 0x12, 0x1BD0, 0x12},  // above the window
    {15, 2, 0x1A00, 0x12, 0x1A00, 0x12},
    {15, 3, 0x1BFF, 0x00, 0x1BFF, 0x00},
    {15, 4, 0x1B80, 0x00, 0x1770, 0x00},
    {15, 5, 0x1A8F, 0x12, 0x103F, 0x10},
    {15, 6, 0x9A41, 0x12, 0x9A41, 0x12},  // a TK-941 code is not a TK-431 one
    {15, 7, 0x1B7F, 0x00, 0x162F, 0x00},
    {15, 8, 0x1A90, 0x12, 0x1180, 0x10},
    {15, 9, 0x1BCF, 0x12, 0x108F, 0x10},
    {15, 10, 0x1A41, 0x10, 0x17C1, 0x10},
};

// Blocks 0 and 15 are in use; block 7 holds window codes behind a non-zero
// lead byte; the other blocks are marked unused.
void MakeFiles(Bytes& before, Bytes& after) {
  before = Kpg16dFile();
  for (int block = 1; block < 15; ++block) SetKpg16dLead(before, block, 0x80 + block);
  for (int entry = 1; entry <= 10; ++entry) SetKpg16dEntry(before, 7, entry, 0x1A41, 0x12);
  after = before;
  for (const EntryCase& c : kEntries) {
    SetKpg16dEntry(before, c.block, c.entry, c.code, c.flag);
    SetKpg16dEntry(after, c.block, c.entry, c.new_code, c.new_flag);
  }
}

TEST(Tk431Program, ConvertsEntriesInPlaceAndASecondRunChangesNothing) {
  Bytes before, after;
  MakeFiles(before, after);
  ScratchDir dir;
  dir.Write("RADIO.900", before);

  ProgramRun run = RunProgram(dir, {"RADIO.900"});
  EXPECT_EQ(run.out, kScreen);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(dir.Read("RADIO.900"), after);

  ProgramRun again = RunProgram(dir, {"RADIO.900"});
  EXPECT_EQ(again.out, kScreen);
  EXPECT_EQ(dir.Read("RADIO.900"), after);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"RADIO.900"});
}

}  // namespace
}  // namespace orv::testkit
