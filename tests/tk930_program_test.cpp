// The TK-930 and TK-930HD converter through the built binary: the slot grid
// of each radio raised in place, a short file lengthened to the grid's end.
#include <gtest/gtest.h>

#include "testing/kpg5d_file.h"
#include "testing/program_runner.h"

namespace orv::testkit {
namespace {

std::string Screen(const std::string& heading) {
  return ClearedBanner() + heading + "\nProcess Complete\n";
}

struct SlotCase {
  std::size_t position;
  int code;
  int new_code;
};

// A 300-byte TK-930 file: the first three groups are in the file, the other
// three (343 to 478) past its end; they read as 0 and are written back as 0.
const SlotCase kTk930Slots[] = {
    {151, 31713, 35793}, {153, 0x7C20, 0x8C10}, {155, 0x7F00, 0x9120}, {157, 33232, 33232},
    {215, 31712, 31712}, {217, 32431, 36511},   {219, 32432, 37072},   {221, 33231, 37871},
    {279, 0x1234, 0x1234}, {281, 0x7BE0, 0x7BE0}, {283, 0x81D0, 0x81D0}, {285, 0xFFFF, 0xFFFF},
};

TEST(Tk930Program, Tk930FileIsRaisedAndLengthenedTo478) {
  Bytes before = Kpg5dFile(300);
  for (const SlotCase& c : kTk930Slots) SetKpg5dCode(before, c.position, c.code);
  Bytes after = before;
  for (const SlotCase& c : kTk930Slots) SetKpg5dCode(after, c.position, c.new_code);
  after.resize(478, 0);
  ScratchDir dir;
  dir.Write("RADIO.B80", before);

  ProgramRun run = RunProgram(dir, {"RADIO.B80"});
  EXPECT_EQ(run.out, Screen("Processing data file for TK-930.."));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(dir.Read("RADIO.B80"), after);
}

const SlotCase kTk930HdSlots[] = {
    {561, 0x7BE1, 0x8BD1},  {579, 0x81CF, 0x93EF}, {753, 0x7EB0, 0x90D0},
    {2289, 0x7EAF, 0x8E9F}, {2307, 0x7BE0, 0x7BE0},
};

// A 2400-byte TK-930HD file: only the grid moves; a second run changes nothing.
TEST(Tk930Program, Tk930HdFileIsRaisedOnItsGridOnly) {
  Bytes before = Kpg5dFile(2400);
  for (int group = 0; group < 10; ++group) {
    for (int slot = 0; slot < 10; ++slot) SetKpg5dCode(before, 561 + 192 * group + 2 * slot, 0);
  }
  for (const SlotCase& c : kTk930HdSlots) SetKpg5dCode(before, c.position, c.code);
  Bytes after = before;
  for (const SlotCase& c : kTk930HdSlots) SetKpg5dCode(after, c.position, c.new_code);
  ScratchDir dir;
  dir.Write("RADIO.F80", before);

  ProgramRun run = RunProgram(dir, {"RADIO.F80"});
  EXPECT_EQ(run.out, Screen("Processing data file for TK-930HD.."));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(dir.Read("RADIO.F80"), after);

  ProgramRun again = RunProgram(dir, {"RADIO.F80"});
  EXPECT_EQ(again.out, Screen("Processing data file for TK-930HD.."));
  EXPECT_EQ(dir.Read("RADIO.F80"), after);
}

}  // namespace
}  // namespace orv::testkit
