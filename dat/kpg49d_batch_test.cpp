#include "dat/kpg49d_batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dat/dat_layout.h"
#include "testing/dat_file.h"
#include "testing/dat_run.h"
#include "testing/failure_address.h"

namespace orv::dat {
namespace {

using testkit::AddressOf;
using testkit::DatBaseOf;
using testkit::DatCodeByteAt;
using testkit::DatFieldByteAt;
using testkit::DatFileBuilder;
using testkit::DatGroupCountAt;
using testkit::DatPointerHighAt;
using testkit::DatPointerLowAt;
using testkit::FieldBytes;
using testkit::FieldIn;
using testkit::RunDat;

constexpr FrequencyField kRx = FrequencyField::kRx;
constexpr FrequencyField kTx = FrequencyField::kTx;
constexpr DatVariant kKpg49d = DatVariant::kKpg49d;

const std::string kHead =
    "Proccessing data file for TK-x81 built using KPG49D..\n"
    "To enter Tunedit mode enter E, For Normal batch Hit Enter.? \n";

// The batch prints its text with one blank after the full stop, and the printed number brings a
// blank on either side of itself, hence two blanks before the count and one after it.
std::string CompletionScreen(const std::string& count) {
  return kHead + "Proccessing Complete.  " + count + " Chanage(s) made.\n";
}

// In the records that move, only the upper two bytes differ between in and out. For example 0x55,
// 0x93 becomes 0x75, 0x92 (935.5 to 927.5), while 0x50, 0x12 below them stay.
struct RecordCase {
  FieldBytes rx_in, rx_out;
  FieldBytes tx_in, tx_out;
  int rx_code_in, rx_code_out;
  int tx_code_in, tx_code_out;
};

// The frequencies a KPG49D user meets, in units of 10 Hz, lowest byte first.
const std::vector<RecordCase> kRecords = {
    // RX 935.5125 -> 927.5125, TX 896.5125 -> 902.5125
    {{0x50, 0x12, 0x55, 0x93}, {0x50, 0x12, 0x75, 0x92},
     {0x50, 0x12, 0x65, 0x89}, {0x50, 0x12, 0x25, 0x90}, 0x33, 0x32, 0x34, 0x34},
    // RX 936.0000 -> 919.0000, TX 897.5000 -> 907.5000
    {{0x00, 0x00, 0x60, 0x93}, {0x00, 0x00, 0x90, 0x91},
     {0x00, 0x50, 0x75, 0x89}, {0x00, 0x50, 0x75, 0x90}, 0x00, 0x00, 0x32, 0x32},
    // RX 938.9875 -> 921.9875, TX 900.0125 -> 903.0125
    {{0x50, 0x87, 0x89, 0x93}, {0x50, 0x87, 0x19, 0x92},
     {0x50, 0x12, 0x00, 0x90}, {0x50, 0x12, 0x30, 0x90}, 0xFF, 0xFF, 0x33, 0x32},
    // RX 939.0125 -> 926.0125, TX 901.0000 stays
    {{0x50, 0x12, 0x90, 0x93}, {0x50, 0x12, 0x60, 0x92},
     {0x00, 0x00, 0x10, 0x90}, {0x00, 0x00, 0x10, 0x90}, 0x01, 0x01, 0x02, 0x02},
    // RX 940.0000 and TX 927.5125 stay; the code bytes alone change and count nothing
    {{0x00, 0x00, 0x00, 0x94}, {0x00, 0x00, 0x00, 0x94},
     {0x50, 0x12, 0x75, 0x92}, {0x50, 0x12, 0x75, 0x92}, 0x33, 0x32, 0x33, 0x32},
};
// Counted per field, not per record: records 0 to 2 move both RX and TX (6), record 3 moves RX
// alone (1), and record 4 moves neither. Update this number together with kRecords.
constexpr int kRecordChanges = 7;

// One system holding kRecords, with the inputs or the expected outputs.
std::vector<std::uint8_t> RecordsFile(bool converted, int pointer = 200, int type_byte = 0xFF) {
  DatFileBuilder file(kKpg49d);
  file.System(1, pointer, static_cast<int>(kRecords.size()), type_byte);
  for (int r = 0; r < static_cast<int>(kRecords.size()); ++r) {
    const RecordCase& c = kRecords[r];
    // Both versions of the file go through the same builder calls, so they differ only in field
    // and code bytes. Group numbers start at 1, record indexes at 0.
    file.GroupNumber(1, r, r + 1)
        .Field(1, r, kRx, converted ? c.rx_out : c.rx_in)
        .Field(1, r, kTx, converted ? c.tx_out : c.tx_in)
        .CodeByte(1, r, kRx, converted ? c.rx_code_out : c.rx_code_in)
        .CodeByte(1, r, kTx, converted ? c.tx_code_out : c.tx_code_in);
  }
  return file.Bytes();
}

TEST(Kpg49dBatch, MovesEachFieldCountsFrequencyChangesAndFixesCodeBytes) {
  const auto run = RunDat(RecordsFile(false), {""});
  ASSERT_FALSE(run.failure);
  EXPECT_EQ(run.screen, CompletionScreen(std::to_string(kRecordChanges)));
  const auto expected = RecordsFile(true);
  for (int r = 0; r < static_cast<int>(kRecords.size()); ++r) {
    const std::int64_t base = DatBaseOf(200);
    EXPECT_EQ(FieldIn(run.bytes, base, r, kRx), kRecords[r].rx_out) << "record " << r;
    EXPECT_EQ(FieldIn(run.bytes, base, r, kTx), kRecords[r].tx_out) << "record " << r;
  }
  EXPECT_EQ(run.bytes, expected);
  // X, M and the code byte of every field go back, changed or not.
  EXPECT_EQ(testkit::DatWrites(RecordsFile(false), {""}), 3 * 2 * static_cast<int>(kRecords.size()));
}

// Converted values must be fixed points of the moves: 927.5125 and 902.5125 stay where they are,
// and a code byte of 0x32 is left alone. Otherwise running the batch twice would shift a radio's
// frequencies again.
TEST(Kpg49dBatch, SecondBatchChangesNothingAndReportsNone) {
  const auto first = RunDat(RecordsFile(false), {""});
  const auto second = RunDat(first.bytes, {""});
  EXPECT_EQ(second.screen, CompletionScreen("0"));
  EXPECT_EQ(second.bytes, first.bytes);
}

// A type byte of 0x00 in place of the default 0xFF must make no difference here, unlike in
// Tunedit, which turns trunked systems away.
TEST(Kpg49dBatch, TrunkedSystemIsConvertedLikeAConventionalOne) {
  const auto run = RunDat(RecordsFile(false, 200, 0x00), {""});
  EXPECT_EQ(run.screen, CompletionScreen(std::to_string(kRecordChanges)));
  EXPECT_EQ(run.bytes, RecordsFile(true, 200, 0x00));
}

TEST(Kpg49dBatch, SkipsAbsentSystemsEmptySystemsAndRecordsBeyondTheCount) {
  const FieldBytes rx935{0x50, 0x12, 0x55, 0x93};
  const FieldBytes rx927{0x50, 0x12, 0x75, 0x92};
  DatFileBuilder file(kKpg49d);
  file.System(2, 0x01FF, 1).Field(2, 0, kRx, rx935);   // 0xFF low byte: no system
  file.System(3, 0x0300, 2).Field(3, 1, kRx, rx935);   // record 1 beyond a count of 1
  file.Set(DatGroupCountAt(kKpg49d, 3, file.Base(3)), 1);
  file.System(4, 0x0400, 0);                           // no groups
  file.System(32, 0x0500, 1).Field(32, 0, kRx, rx935);
  file.Set(DatPointerLowAt(5), 0x10).Set(DatPointerHighAt(5), 0xFF);
  const auto before = file.Bytes();

  const auto run = RunDat(before, {""});
  EXPECT_EQ(run.screen, CompletionScreen("1"));
  auto expected = before;
  for (int k = 1; k <= 4; ++k) {
    expected[DatFieldByteAt(file.Base(32), 0, kRx, k) - 1] = rx927[k - 1];
  }
  EXPECT_EQ(run.bytes, expected);
  EXPECT_EQ(testkit::DatWrites(before, {""}), 3 * 2 * 2);  // record 0 of system 3 and of system 32
}

// 32716 is the highest pointer that still converts; the next test shows 32717 ending in an
// overflow.
TEST(Kpg49dBatch, SystemAtTheLastPointerInSigned16BitsIsConverted) {
  DatFileBuilder file(kKpg49d);
  file.System(1, 32716, 1).Field(1, 0, kTx, {0x50, 0x12, 0x65, 0x89});
  const auto run = RunDat(file.Bytes(), {""});
  ASSERT_FALSE(run.failure);
  EXPECT_EQ(run.screen, CompletionScreen("1"));
  EXPECT_EQ(FieldIn(run.bytes, file.Base(1), 0, kTx), (FieldBytes{0x50, 0x12, 0x25, 0x90}));
}

TEST(Kpg49dBatch, PointerBeyondSigned16BitsFailsAfterEarlierSystemsAreConverted) {
  // 32717 is the first pointer to fail; 0x8000 (32768) no longer fits in signed 16 bits even by
  // itself.
  for (int pointer : {32717, 0x8000}) {
    DatFileBuilder file(kKpg49d);
    file.System(1, 200, 1).Field(1, 0, kRx, {0x50, 0x12, 0x55, 0x93});
    file.System(2, pointer, 1).Field(2, 0, kRx, {0x50, 0x12, 0x55, 0x93});
    // System 3 has a good pointer, so its unchanged bytes prove that the walk stops at the failure
    // instead of skipping system 2.
    file.System(3, 400, 1).Field(3, 0, kRx, {0x50, 0x12, 0x55, 0x93});
    const auto run = RunDat(file.Bytes(), {""});
    ASSERT_TRUE(run.failure) << pointer;
    EXPECT_EQ(run.failure->text, "Overflow");
    EXPECT_EQ(AddressOf(run.failure->where), "0005:0010");
    EXPECT_EQ(run.screen, kHead) << "no completion line";
    // What was written before the failure stays written: system 1 keeps its new FieldByte 3 and 4.
    auto expected = file.Bytes();
    expected[DatFieldByteAt(file.Base(1), 0, kRx, 3) - 1] = 0x75;
    expected[DatFieldByteAt(file.Base(1), 0, kRx, 4) - 1] = 0x92;
    EXPECT_EQ(run.bytes, expected) << "system 1 converted, systems 2 and 3 not";
  }
}

// A file whose tables lead past its end is refused whole: no byte written,
// no completion line, and the file is named as not supported.
TEST(Kpg49dBatch, RefusesAFileItWouldReachPastTheEndOf) {
  const FieldBytes rx935{0x50, 0x12, 0x55, 0x93};
  auto build = [&](int pointer, int groups) {
    DatFileBuilder file(kKpg49d);
    file.System(1, 200, 1).Field(1, 0, kRx, rx935);
    file.System(2, pointer, groups).Field(2, groups - 1, kRx, rx935);
    return file;
  };
  const std::int64_t last_code_byte = DatCodeByteAt(build(1000, 3).Base(2), 2, kTx);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"last TX code byte cut off", build(1000, 3).Truncate(last_code_byte - 1).Bytes()},
      {"group count past the end", build(1000, 1).Truncate(DatBaseOf(1000)).Bytes()},
      {"pointer table cut short", build(1000, 1).Truncate(113).Bytes()},
      {"only a signature", {'K', 'P', 'G', '4', '9'}},
      {"past the end and beyond 16 bits",
       build(40000, 1).Truncate(DatBaseOf(40000) + 40).Bytes()},
      // The file is measured whole before anything is written: a system that
      // does not fit refuses it even behind one beyond 16 bits.
      {"beyond 16 bits, then a system past the end",
       DatFileBuilder(kKpg49d)
           .System(1, 200, 1).Field(1, 0, kRx, rx935)
           .System(2, 32717, 1).Field(2, 0, kRx, rx935)
           .Set(DatPointerLowAt(3), 0x00).Set(DatPointerHighAt(3), 0xA0)
           .Bytes()},
  };
  for (const Case& c : cases) {
    const auto run = RunDat(c.bytes, {""});
    EXPECT_FALSE(run.failure) << c.what;
    EXPECT_EQ(run.screen, kHead + "File not supported...\n") << c.what;
    EXPECT_EQ(run.bytes, c.bytes) << c.what;
    EXPECT_EQ(testkit::DatWrites(c.bytes, {""}), 0) << c.what;
  }
  // Ending exactly on the last byte it touches is inside.
  const auto whole = build(1000, 3).Truncate(last_code_byte).Bytes();
  const auto run = RunDat(whole, {""});
  EXPECT_EQ(run.screen, CompletionScreen("2"));
  EXPECT_EQ(run.bytes.size(), whole.size());
}

// A system with no groups needs nothing past its group count: a file whose
// last byte is that count of 0 is converted, not refused.
TEST(Kpg49dBatch, FileEndingOnAGroupCountOfZeroIsConverted) {
  DatFileBuilder file(kKpg49d);
  file.System(1, 1000, 0);
  file.Truncate(DatGroupCountAt(kKpg49d, 1, file.Base(1)));
  // Confirms that the cut fell on the group count itself, without which the test would prove
  // nothing about the boundary.
  ASSERT_EQ(file.Bytes().back(), 0);
  const auto run = RunDat(file.Bytes(), {""});
  EXPECT_FALSE(run.failure);
  EXPECT_EQ(run.screen, kHead + "Proccessing Complete.  0 Chanage(s) made.\n");
  EXPECT_EQ(run.bytes, file.Bytes());
}

}  // namespace
}  // namespace orv::dat
