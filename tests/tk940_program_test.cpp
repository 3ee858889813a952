// The TK-940 converter through the built binary: KPG25D records raised in
// place, a record past the end written into a lengthened file, and what a
// second run does.
#include <gtest/gtest.h>

#include "testing/kpg25d_file.h"
#include "testing/program_runner.h"

namespace orv::testkit {
namespace {

const std::string kScreen = ClearedBanner() +
                            "Processing data file for TK-940..\nProcess Complete\n";

// List 0 (pointer 0x6850) starts at 616; list 2 (0x689C) at 692 and its
// second record, at 711, lies past the end of the 700-byte file.
Bytes Before() {
  Bytes bytes = Kpg25dFile(700, Varying(11, 5));
  SetKpg25dList(bytes, 0, 0x6850, 4);
  SetKpg25dList(bytes, 2, 0x689C, 2);
  SetKpg25dRecord(bytes, 616, 0x8020, 0x99);  // +4080 with a carry
  SetKpg25dRecord(bytes, 635, 0x72E0, 0x06);  // both steps: +8720
  SetKpg25dRecord(bytes, 654, 0x82D0, 0x00);  // +4640 with a borrow
  SetKpg25dRecord(bytes, 673, 0x8600, 0xFF);  // too high: not written
  SetKpg25dRecord(bytes, 692, 0x85FF, 0x12);  // flag byte at 700, the last
  return bytes;
}

Bytes AfterOneRun() {
  Bytes bytes = Before();
  SetKpg25dRecord(bytes, 616, 0x9010, 0x99);
  SetKpg25dRecord(bytes, 635, 0x94F0, 0x06);
  SetKpg25dRecord(bytes, 654, 0x94F0, 0x00);
  SetKpg25dRecord(bytes, 692, 0x981F, 0x12);
  bytes.resize(719, 0);  // code 0 read past the end is written as 0x0FF0, flag 0
  SetKpg25dRecord(bytes, 711, 0x0FF0, 0x00);
  return bytes;
}

TEST(Tk940Program, RaisesRecordsAndWritesOnePastTheEnd) {
  ScratchDir dir;
  dir.Write("RADIO.810", Before());
  ProgramRun run = RunProgram(dir, {"RADIO.810"});
  EXPECT_EQ(run.out, kScreen);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(dir.Read("RADIO.810"), AfterOneRun());
}

// Only the code first raised from below 0x72E0 moves again.
TEST(Tk940Program, SecondRunRaisesOnlyTheLowestCodesAgain) {
  ScratchDir dir;
  dir.Write("RADIO.810", AfterOneRun());
  ProgramRun run = RunProgram(dir, {"RADIO.810"});
  EXPECT_EQ(run.out, kScreen);
  Bytes expected = AfterOneRun();
  SetKpg25dRecord(expected, 711, 0x1FE0, 0x00);
  EXPECT_EQ(dir.Read("RADIO.810"), expected);
}

}  // namespace
}  // namespace orv::testkit
