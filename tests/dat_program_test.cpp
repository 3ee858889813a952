// DAT files through the built binary: the whole screen of a batch on each
// package, a file refused, and a system beyond the 16-bit layout.
#include <gtest/gtest.h>

#include "dat/dat_layout.h"
#include "testing/dat_file.h"
#include "testing/program_runner.h"

namespace orv::testkit {
namespace {

using dat::DatVariant;
using dat::FrequencyField;
using testkit::DatFileBuilder;
using testkit::FieldBytes;

// Has no newline of its own: the expected screens go on with the echoed reply, such as "\n" for
// plain Enter or "EE\n".
const std::string kModeQuestion = "To enter Tunedit mode enter E, For Normal batch Hit Enter.? ";
const std::string kKpg49dHead =
    "Proccessing data file for TK-x81 built using KPG49D..\n" + kModeQuestion;
const std::string kKpg35dHead =
    "Proccessing data file for TK-481 built using KPG35D..\n" + kModeQuestion;

// Prepends the banner so that the tests can compare the whole output with EXPECT_EQ; one extra or
// lost line then fails them.
std::string Screen(const std::string& after_banner) {
  return ClearedBanner() + after_banner;
}

RunOptions Input(std::string text) {
  RunOptions options;
  options.input = std::move(text);
  return options;
}

// The converted bytes come first, the original ones second. Building input and expected file
// through the same calls keeps every byte that is not picked identical in both.
FieldBytes Pick(bool converted, FieldBytes after, FieldBytes before) {
  return converted ? after : before;
}

// Two conventional systems and a trunked one, with RX 935.5125/TX 896.5125,
// RX 938.9875/TX 900.0125 and an RX already in the band.
DatFileBuilder Kpg49dFile(bool converted) {
  constexpr FrequencyField kRx = FrequencyField::kRx;
  constexpr FrequencyField kTx = FrequencyField::kTx;
  DatFileBuilder file(DatVariant::kKpg49d);
  // System 2 is left out here; the overflow test adds its own between these two.
  file.System(1, 0x0100, 2).System(3, 0x0200, 1, 0x00);
  // A field reads as decimal digits from its fourth byte down to its first: 0x93, 0x55, 0x12, 0x50
  // is 935.51250. Lowering it by 8 MHz gives 927.51250, so only the third and fourth bytes change,
  // to 0x75 and 0x92.
  file.Field(1, 0, kRx, Pick(converted, {0x50, 0x12, 0x75, 0x92}, {0x50, 0x12, 0x55, 0x93}))
      .Field(1, 0, kTx, Pick(converted, {0x50, 0x12, 0x25, 0x90}, {0x50, 0x12, 0x65, 0x89}))
      .CodeByte(1, 0, kRx, converted ? 0x32 : 0x33)
      .Field(1, 1, kRx, {0x50, 0x12, 0x75, 0x92})
      .CodeByte(1, 1, kTx, converted ? 0x32 : 0x33)
      .Field(3, 0, kRx, Pick(converted, {0x50, 0x87, 0x19, 0x92}, {0x50, 0x87, 0x89, 0x93}))
      .Field(3, 0, kTx, Pick(converted, {0x50, 0x12, 0x30, 0x90}, {0x50, 0x12, 0x00, 0x90}));
  return file;
}

// The summary counts frequency fields, not bytes: RX and TX of group 0 in systems 1 and 3 make
// four. The two code bytes that go from 0x33 to 0x32 add nothing to it.
TEST(DatProgram, Kpg49dBatchConvertsInPlaceAndASecondRunFindsNothing) {
  ScratchDir dir;
  dir.Write("radio.dat", Kpg49dFile(false).Bytes());
  ProgramRun run = RunProgram(dir, {"radio.dat"}, Input("\n"));
  EXPECT_EQ(run.out, Screen(kKpg49dHead + "\nProccessing Complete.  4 Chanage(s) made.\n"));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(dir.Read("radio.dat"), Kpg49dFile(true).Bytes());

  // A converted frequency lies outside the ranges that are moved, so a second batch changes
  // nothing. The reply "x" also shows that the batch does not need a bare Enter.
  ProgramRun again = RunProgram(dir, {"radio.dat"}, Input("x\n"));
  EXPECT_EQ(again.out, Screen(kKpg49dHead + "x\nProccessing Complete.  0 Chanage(s) made.\n"));
  EXPECT_EQ(dir.Read("radio.dat"), Kpg49dFile(true).Bytes());
}

// The digits sit differently from KPG49D: the fourth byte holds the hundreds and the third the
// tens and units, so 896 is 0x08, 0x96. Raising it by 6 to 902 carries into the fourth byte, which
// is why both are compared. "EE" still starts the batch, as only a lone letter selects Tunedit.
// The summary wording and spacing also differ from KPG49D and are matched exactly.
TEST(DatProgram, Kpg35dBatchMovesWholeFrequenciesOnly) {
  auto build = [](bool converted) {
    DatFileBuilder file(DatVariant::kKpg35d);
    constexpr FrequencyField kRx = FrequencyField::kRx;
    constexpr FrequencyField kTx = FrequencyField::kTx;
    file.System(2, 0x0180, 3)
        // RX 935.5125 -> 927.5125, TX 896.0125 -> 902.0125
        .Field(2, 0, kRx, Pick(converted, {0x25, 0x51, 0x27, 0x09}, {0x25, 0x51, 0x35, 0x09}))
        .Field(2, 0, kTx, Pick(converted, {0x25, 0x01, 0x02, 0x09}, {0x25, 0x01, 0x96, 0x08}))
        // RX 850.0000 and an empty TX field stay as they are
        .Field(2, 1, kRx, {0x00, 0x00, 0x50, 0x08})
        // RX 936.0000 -> 919.0000, TX 900.0000 -> 903.0000
        .Field(2, 2, kRx, Pick(converted, {0x00, 0x00, 0x19, 0x09}, {0x00, 0x00, 0x36, 0x09}))
        .Field(2, 2, kTx, Pick(converted, {0x00, 0x00, 0x03, 0x09}, {0x00, 0x00, 0x00, 0x09}));
    return file.Bytes();
  };
  ScratchDir dir;
  dir.Write("TK481.DAT", build(false));
  ProgramRun run = RunProgram(dir, {"TK481.DAT"}, Input("EE\n"));
  EXPECT_EQ(run.out, Screen(kKpg35dHead + "EE\nProccessing Complete. 4 Change(s) made.\n"));
  EXPECT_EQ(dir.Read("TK481.DAT"), build(true));
}

TEST(DatProgram, TuneditLeftAtOnceWritesNothing) {
  ScratchDir dir;
  dir.Write("radio.dat", Kpg49dFile(false).Bytes());
  // The first line enters Tunedit and the "0" leaves it.
  ProgramRun run = RunProgram(dir, {"radio.dat"}, Input("e\n0\n"));
  const std::string tail = "Proccessing Complete. 0 Change(s) made.\n";
  // Stops the test before the subtraction below could wrap around and make substr throw.
  ASSERT_GE(run.out.size(), tail.size()) << run.out;
  EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
  EXPECT_EQ(run.out.find("File not supported"), std::string::npos);
  EXPECT_EQ(dir.Read("radio.dat"), Kpg49dFile(false).Bytes());
}

// The two refusals come at different stages. A bad signature is refused before any heading, while
// the cut file still has a good one, so it gets the heading and the mode question first. System 1
// is complete in the cut file and could be converted, yet it must stay unchanged: no system may be
// written when a later one is incomplete.
TEST(DatProgram, UnknownSignatureAndCutOffFileAreNotSupportedAndStayAsTheyWere) {
  Bytes unknown = Kpg49dFile(false).Bytes();
  unknown[3] = '5';
  unknown[4] = '3';
  Bytes cut = Kpg49dFile(false).Bytes();
  cut.resize(cut.size() - 30);  // system 3's record loses its code bytes

  ScratchDir dir;
  dir.Write("unknown.dat", unknown);
  dir.Write("cut.dat", cut);
  EXPECT_EQ(RunProgram(dir, {"unknown.dat"}, Input("\n")).out, Screen("File not supported...\n"));
  ProgramRun run = RunProgram(dir, {"cut.dat"}, Input("\n"));
  EXPECT_EQ(run.out, Screen(kKpg49dHead + "\nFile not supported...\n"));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(dir.Read("unknown.dat"), unknown);
  EXPECT_EQ(dir.Read("cut.dat"), cut);
}

TEST(DatProgram, SystemBeyondThe16BitLayoutEndsTheRunAfterEarlierSystems) {
  DatFileBuilder file = Kpg49dFile(false);
  // 0x8000 is 32768, one more than a signed 16-bit integer can hold. The field holds 935.5125, a
  // frequency the batch would move, so a wrongly converted system 2 would show in the byte
  // comparison.
  file.System(2, 0x8000, 1).Field(2, 0, FrequencyField::kRx, {0x50, 0x12, 0x55, 0x93});
  ScratchDir dir;
  dir.Write("big.dat", file.Bytes());
  ProgramRun run = RunProgram(dir, {"big.dat"}, Input("\n"));
  EXPECT_EQ(run.out, Screen(kKpg49dHead + "\n\nOverflow in module ORVANTIK at address 0005:0010"
                                          "\n\nHit any key to return to system\n"));
  EXPECT_EQ(run.exit_code, 255);
  // System 1 is converted; system 2 and 3 are as they were.
  Bytes expected = file.Bytes();
  // System 1 starts at the same place in both files, so a position computed for one is valid in
  // the other. Only its bytes are copied over; system 3 keeps its old values although it lies
  // earlier in the file than system 2, because systems are taken by number.
  const Bytes converted = Kpg49dFile(true).Bytes();
  for (int r = 0; r < 2; ++r) {
    for (FrequencyField field : {FrequencyField::kRx, FrequencyField::kTx}) {
      const std::int64_t base = file.Base(1);
      for (int k = 3; k <= 4; ++k) {
        // File positions count from 1 and vector indexes from 0, hence the subtraction.
        const auto p = DatFieldByteAt(base, r, field, k) - 1;
        expected[p] = converted[p];
      }
      const auto c = DatCodeByteAt(base, r, field) - 1;
      expected[c] = converted[c];
    }
  }
  EXPECT_EQ(dir.Read("big.dat"), expected);
}

}  // namespace
}  // namespace orv::testkit
