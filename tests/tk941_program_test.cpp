// The TK-941 converter through the built binary: KPG25D lists converted in
// place, and a list pointer that overflows the list-start arithmetic.
#include <gtest/gtest.h>

#include "testing/kpg25d_file.h"
#include "testing/program_runner.h"

namespace orv::testkit {
namespace {

const std::string kHeading =
    ClearedBanner() + "Processing data file for TK-941..\n";

struct RecordCase {
  std::size_t position;
  int code;
  int flag;
  int new_code;
  int new_flag;
};

// List 0 (pointer 0x6850) starts at 616, list 5 (0x6900) at 792; list 31
// points at list 0's first record again.
const RecordCase kRecords[] = {
    {616, 0x9A41, 0x06, 0x8FF1, 0x04},  // A, flagged, with borrow
    {635, 0x9B80, 0x02, 0x9770, 0x02},  // C, one flag bit only: plain
    {654, 0x9BD0, 0x06, 0x9BD0, 0x06},  // above the window
    {792, 0x9A90, 0x0E, 0x9180, 0x0C},  // B, flagged
    {811, 0x9BCF, 0x04, 0x97BF, 0x04},  // C, plain
};

void MakeFiles(Bytes& before, Bytes& after) {
  before = Kpg25dFile(900, Varying(11, 5));
  SetKpg25dList(before, 0, 0x6850, 3);
  SetKpg25dList(before, 5, 0x6900, 2);
  SetKpg25dList(before, 9, 0x6A00, 0);
  SetKpg25dList(before, 31, 0x6850, 1);
  after = before;
  for (const RecordCase& c : kRecords) {
    SetKpg25dRecord(before, c.position, c.code, c.flag);
    SetKpg25dRecord(after, c.position, c.new_code, c.new_flag);
  }
}

TEST(Tk941Program, ConvertsListsInPlaceAndASecondRunChangesNothing) {
  Bytes before, after;
  MakeFiles(before, after);
  ScratchDir dir;
  dir.Write("RADIO.910", before);

  ProgramRun run = RunProgram(dir, {"RADIO.910"});
  EXPECT_EQ(run.out, kHeading + "Process Complete\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(dir.Read("RADIO.910"), after);

  ProgramRun again = RunProgram(dir, {"RADIO.910"});
  EXPECT_EQ(again.out, kHeading + "Process Complete\n");
  EXPECT_EQ(dir.Read("RADIO.910"), after);
}

// Pointer 0xE5E9 is the first whose list start no longer fits 16 bits: the
// run ends with the report, and list 0, converted before, stays converted.
TEST(Tk941Program, OverflowingListPointerEndsTheRunWithTheReport) {
  Bytes before = Kpg25dFile(700, Varying(11, 5));
  SetKpg25dList(before, 0, 0x6850, 1);
  SetKpg25dRecord(before, 616, 0x9A41, 0x00);
  SetKpg25dList(before, 1, 0xE5E9, 1);
  SetKpg25dList(before, 2, 0x6850 + 19, 1);
  SetKpg25dRecord(before, 635, 0x9A41, 0x00);
  Bytes after = before;
  SetKpg25dRecord(after, 616, 0x97C1, 0x00);
  ScratchDir dir;
  dir.Write("RADIO.910", before);

  ProgramRun run = RunProgram(dir, {"RADIO.910"});
  EXPECT_EQ(run.out, kHeading +
                         "\nOverflow in module ORVANTIK at address 0003:0010\n"
                         "\nHit any key to return to system\n");
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(dir.Read("RADIO.910"), after);
}

TEST(Tk941Program, PointerBelowTheFileIsABadRecordNumber) {
  Bytes before = Kpg25dFile(700, Varying(11, 5));
  SetKpg25dList(before, 0, 0x65E8, 1);  // list start 0
  ScratchDir dir;
  dir.Write("RADIO.910", before);
  ProgramRun run = RunProgram(dir, {"RADIO.910"});
  EXPECT_EQ(run.out, kHeading +
                         "\nBad record number in module ORVANTIK at address 0002:0020\n"
                         "\nHit any key to return to system\n");
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(dir.Read("RADIO.910"), before);
}

}  // namespace
}  // namespace orv::testkit
