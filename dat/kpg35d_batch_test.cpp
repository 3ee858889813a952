/*
 * Tests the KPG35D batch from the outside: each test builds a DAT file in memory, runs the routine
 * with one empty reply, and compares the screen, the file's bytes and, in places, the number of
 * bytes written. The expected bytes come from the same builder or from a copy patched by hand, so
 * a stray write elsewhere in the file also fails the test. The later tests cover which systems are
 * skipped, where a pointer overflows, and which files are refused before anything is written.
 */
#include "dat/kpg35d_batch.h"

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
constexpr DatVariant kKpg35d = DatVariant::kKpg35d;

// Shown before the batch starts, so completed, overflowing and refused runs all begin with it. The
// empty reply the tests give is the Hit Enter answer to its second line.
const std::string kHead =
    "Proccessing data file for TK-481 built using KPG35D..\n"
    "To enter Tunedit mode enter E, For Normal batch Hit Enter.? \n";

// The count is passed as text and stands between single spaces, as the console sets a printed
// number: "Complete. 0 Change(s)".
std::string CompletionScreen(const std::string& count) {
  return kHead + "Proccessing Complete. " + count + " Change(s) made.\n";
}

// One group record before and after the batch. A field whose in and out bytes are equal must stay
// as it is and adds nothing to the count.
struct RecordCase {
  FieldBytes rx_in, rx_out;
  FieldBytes tx_in, tx_out;
};

// KPG35D frequencies, in units of 100 Hz, lowest byte first.
const std::vector<RecordCase> kRecords = {
    // RX 935.5125 -> 927.5125, TX 896.0125 -> 902.0125
    {{0x25, 0x51, 0x35, 0x09}, {0x25, 0x51, 0x27, 0x09},
     {0x25, 0x01, 0x96, 0x08}, {0x25, 0x01, 0x02, 0x09}},
    // Either field takes either move: RX 896.0125 -> 902.0125, TX 936.0000 -> 919.0000
    {{0x25, 0x01, 0x96, 0x08}, {0x25, 0x01, 0x02, 0x09},
     {0x00, 0x00, 0x36, 0x09}, {0x00, 0x00, 0x19, 0x09}},
    // RX 900.0000 -> 903.0000, TX 901.0000 stays
    {{0x00, 0x00, 0x00, 0x09}, {0x00, 0x00, 0x03, 0x09},
     {0x00, 0x00, 0x01, 0x09}, {0x00, 0x00, 0x01, 0x09}},
    // RX 930.0000 and TX 940.0000 stay
    {{0x00, 0x00, 0x30, 0x09}, {0x00, 0x00, 0x30, 0x09},
     {0x00, 0x00, 0x40, 0x09}, {0x00, 0x00, 0x40, 0x09}},
    // RX 850.0000 and a TX field of four zero bytes stay as they are
    {{0x00, 0x00, 0x50, 0x08}, {0x00, 0x00, 0x50, 0x08},
     {0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00}},
    // RX 927.5125 stays, TX 899.5000 -> 909.5000; 937 and 938 MHz in the next record
    {{0x25, 0x51, 0x27, 0x09}, {0x25, 0x51, 0x27, 0x09},
     {0x00, 0x50, 0x99, 0x08}, {0x00, 0x50, 0x09, 0x09}},
    {{0x75, 0x98, 0x37, 0x09}, {0x75, 0x98, 0x20, 0x09},
     {0x00, 0x00, 0x38, 0x09}, {0x00, 0x00, 0x21, 0x09}},
};
// Counted by hand from the table, record by record: 2 + 2 + 1 + 0 + 0 + 1 + 2. It must be updated
// whenever a record is added or altered.
constexpr int kRecordChanges = 8;

// Builds the input and, with converted set, the expected result; the two differ in the frequency
// fields alone, so they can be compared as whole files.
std::vector<std::uint8_t> RecordsFile(bool converted, int type_byte = 0xFF) {
  DatFileBuilder file(kKpg35d);
  file.System(1, 200, static_cast<int>(kRecords.size()), type_byte);
  for (int r = 0; r < static_cast<int>(kRecords.size()); ++r) {
    const RecordCase& c = kRecords[r];
    file.GroupNumber(1, r, r + 1)
        .Field(1, r, kRx, converted ? c.rx_out : c.rx_in)
        .Field(1, r, kTx, converted ? c.tx_out : c.tx_in)
        // Bytes that a KPG49D file holds code bytes in: never touched here.
        .CodeByte(1, r, kRx, 0x33)
        .CodeByte(1, r, kTx, 0x33);
  }
  return file.Bytes();
}

TEST(Kpg35dBatch, MovesRxAndTxAlikeAndCountsOncePerField) {
  const auto run = RunDat(RecordsFile(false), {""});
  ASSERT_FALSE(run.failure);
  EXPECT_EQ(run.screen, CompletionScreen(std::to_string(kRecordChanges)));
  const std::int64_t base = DatBaseOf(200);
  // Checked field by field first, so that a failure names its record; the whole-file comparison
  // below then covers the remaining bytes, code bytes included.
  for (int r = 0; r < static_cast<int>(kRecords.size()); ++r) {
    EXPECT_EQ(FieldIn(run.bytes, base, r, kRx), kRecords[r].rx_out) << "record " << r;
    EXPECT_EQ(FieldIn(run.bytes, base, r, kTx), kRecords[r].tx_out) << "record " << r;
  }
  EXPECT_EQ(run.bytes, RecordsFile(true));
  // X and M of every field go back, changed or not.
  EXPECT_EQ(testkit::DatWrites(RecordsFile(false), {""}), 2 * 2 * static_cast<int>(kRecords.size()));
}

// Holds because no move lands on a frequency that another move starts from: 900 becomes 903, for
// instance, and 903 is in no rule.
TEST(Kpg35dBatch, SecondBatchChangesNothingAndReportsNone) {
  const auto first = RunDat(RecordsFile(false), {""});
  const auto second = RunDat(first.bytes, {""});
  EXPECT_EQ(second.screen, CompletionScreen("0"));
  EXPECT_EQ(second.bytes, first.bytes);
}

// The batch never reads the type byte, so 0x00 in place of 0xFF must change neither the count nor
// the converted fields.
TEST(Kpg35dBatch, TrunkedSystemIsConvertedLikeAConventionalOne) {
  const auto run = RunDat(RecordsFile(false, 0x00), {""});
  EXPECT_EQ(run.screen, CompletionScreen(std::to_string(kRecordChanges)));
  EXPECT_EQ(run.bytes, RecordsFile(true, 0x00));
}

// With no field to visit the batch still counts as done: it prints its completion line with 0 and
// writes no byte.
TEST(Kpg35dBatch, FileWithoutSystemsIsLeftAsItIs) {
  const auto empty = DatFileBuilder(kKpg35d).Bytes();
  const auto run = RunDat(empty, {""});
  EXPECT_EQ(run.screen, CompletionScreen("0"));
  EXPECT_EQ(run.bytes, empty);
  EXPECT_EQ(testkit::DatWrites(empty, {""}), 0);
}

// Every field placed here holds 896 MHz, which would move if visited, so a wrongly visited one
// shows up in the count and in the bytes.
TEST(Kpg35dBatch, SkipsAbsentSystemsEmptySystemsAndRecordsBeyondTheCount) {
  const FieldBytes tx896{0x25, 0x01, 0x96, 0x08};
  DatFileBuilder file(kKpg35d);
  file.System(1, 0x01FF, 1).Field(1, 0, kTx, tx896);  // 0xFF low byte: no system
  file.System(2, 0x0300, 2).Field(2, 1, kTx, tx896);  // record 1 beyond a count of 1
  // The system is built with two records and its count then lowered, which leaves a movable field
  // just past the count.
  file.Set(DatGroupCountAt(kKpg35d, 2, file.Base(2)), 1);
  file.System(3, 0x0400, 0).Field(3, 0, kTx, tx896);  // no groups in the count table
  // The base is given as 0 because the KPG35D count stands in a table outside the system block and
  // does not depend on it.
  file.Set(DatGroupCountAt(kKpg35d, 3, 0), 0);
  // Block bytes 1 and 2, where a KPG49D file keeps count and type, mean nothing here.
  file.System(32, 0x0500, 1).Field(32, 0, kTx, tx896);
  file.Set(file.Base(32) + 1, 0).Set(file.Base(32) + 2, 0x00);
  // Here the high byte is 0xFF and the low byte is not; the system still counts as absent, and its
  // count of 3 leads to no visit.
  file.Set(DatPointerLowAt(5), 0x10).Set(DatPointerHighAt(5), 0xFF);
  file.Set(DatGroupCountAt(kKpg35d, 5, 0), 3);
  const auto before = file.Bytes();

  const auto run = RunDat(before, {""});
  EXPECT_EQ(run.screen, CompletionScreen("1"));
  auto expected = before;
  // Positions in the file count from 1 and the vector from 0, hence the - 1. Both bytes change, as
  // 896 to 902 also turns the hundreds digit from 8 to 9.
  expected[DatFieldByteAt(file.Base(32), 0, kTx, 3) - 1] = 0x02;
  expected[DatFieldByteAt(file.Base(32), 0, kTx, 4) - 1] = 0x09;
  EXPECT_EQ(run.bytes, expected);
  EXPECT_EQ(testkit::DatWrites(before, {""}), 2 * 2 * 2);  // record 0 of system 2 and of system 32
}

// Together with the next test this pins the edge: 32682 is converted, 32683 overflows.
TEST(Kpg35dBatch, SystemAtTheLastPointerItsBaseAllowsIsConverted) {
  DatFileBuilder file(kKpg35d);
  file.System(1, 32682, 1).Field(1, 0, kRx, {0x25, 0x51, 0x35, 0x09});
  const auto run = RunDat(file.Bytes(), {""});
  ASSERT_FALSE(run.failure);
  EXPECT_EQ(run.screen, CompletionScreen("1"));
  EXPECT_EQ(FieldIn(run.bytes, file.Base(1), 0, kRx), (FieldBytes{0x25, 0x51, 0x27, 0x09}));
}

TEST(Kpg35dBatch, PointerBeyondItsSigned16BitLimitFailsAfterEarlierSystemsAreConverted) {
  // 32683 itself fits in a signed 16-bit number, but the base formed from it does not; 0x8000 is
  // already too large as a pointer.
  for (int pointer : {32683, 0x8000}) {
    DatFileBuilder file(kKpg35d);
    file.System(1, 200, 1).Field(1, 0, kRx, {0x25, 0x51, 0x35, 0x09});
    file.System(2, pointer, 1).Field(2, 0, kRx, {0x25, 0x51, 0x35, 0x09});
    // An ordinary system that would be converted if the walk went on after the overflow.
    file.System(3, 400, 1).Field(3, 0, kRx, {0x25, 0x51, 0x35, 0x09});
    const auto run = RunDat(file.Bytes(), {""});
    ASSERT_TRUE(run.failure) << pointer;
    EXPECT_EQ(run.failure->text, "Overflow");
    EXPECT_EQ(AddressOf(run.failure->where), "0005:0011");
    EXPECT_EQ(run.screen, kHead) << "no completion line";
    auto expected = file.Bytes();
    // One byte is enough here: 935 to 927 leaves the hundreds digit at 9.
    expected[DatFieldByteAt(file.Base(1), 0, kRx, 3) - 1] = 0x27;
    EXPECT_EQ(run.bytes, expected) << "system 1 converted, systems 2 and 3 not";
  }
}

TEST(Kpg35dBatch, RefusesAFileItWouldReachPastTheEndOf) {
  const FieldBytes rx935{0x25, 0x51, 0x35, 0x09};
  // System 1 is always convertible, so a refusal that came too late would show as a changed byte.
  // System 2 has its movable field in its last record.
  auto build = [&](int pointer, int groups) {
    DatFileBuilder file(kKpg35d);
    file.System(1, 200, 1).Field(1, 0, kRx, rx935);
    file.System(2, pointer, groups).Field(2, groups - 1, kRx, rx935);
    return file;
  };
  // The last byte the batch touches, as a position from 1 and so also the shortest length that is
  // accepted. The first case below keeps one byte less, and the accepted file at the end keeps
  // exactly this many.
  const std::int64_t last_mhz_byte = DatFieldByteAt(build(1000, 3).Base(2), 2, kTx, 4);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // In the last case system 2 would overflow, but the file is measured before the walk starts, so
  // system 3 gets it refused with system 1 still unconverted.
  const std::vector<Case> cases = {
      {"last TX MHz byte cut off", build(1000, 3).Truncate(last_mhz_byte - 1).Bytes()},
      {"group count table cut short",
       DatFileBuilder(kKpg35d).System(1, 200, 1).Truncate(DatGroupCountAt(kKpg35d, 1, 0) - 1)
           .Bytes()},
      {"only a signature", {'K', 'P', 'G', '3', '5'}},
      {"beyond its 16-bit limit, then a system past the end",
       DatFileBuilder(kKpg35d)
           .System(1, 200, 1).Field(1, 0, kRx, rx935)
           .System(2, 32683, 1).Field(2, 0, kRx, rx935)
           .Set(DatPointerLowAt(3), 0x00).Set(DatPointerHighAt(3), 0xA0)
           .Set(DatGroupCountAt(kKpg35d, 3, 0), 1)
           .Bytes()},
  };
  for (const Case& c : cases) {
    const auto run = RunDat(c.bytes, {""});
    // A refusal is no Failure: the batch returns false, and the screen ends with the "not
    // supported" line.
    EXPECT_FALSE(run.failure) << c.what;
    EXPECT_EQ(run.screen, kHead + "File not supported...\n") << c.what;
    EXPECT_EQ(run.bytes, c.bytes) << c.what;
    EXPECT_EQ(testkit::DatWrites(c.bytes, {""}), 0) << c.what;
  }
  // A system whose count is 0 reaches no further than the count table, and the
  // KPG35D batch stops at FieldByte 4 of the last TX field.
  DatFileBuilder far(kKpg35d);
  // Pointer 0x7000 is 28672, below the 32682 limit, so forming its base does not overflow either.
  far.Set(DatPointerLowAt(1), 0x00).Set(DatPointerHighAt(1), 0x70);
  const auto whole = build(1000, 3).Truncate(last_mhz_byte).Bytes();
  // The two changes are the RX fields of system 1 record 0 and system 2 record 2.
  EXPECT_EQ(RunDat(whole, {""}).screen, CompletionScreen("2"));
  EXPECT_EQ(RunDat(far.Bytes(), {""}).screen, CompletionScreen("0"));
}

}  // namespace
}  // namespace orv::dat
