/*
 * Runs whole Tunedit sessions on DAT files held in memory and compares the complete console text
 * and the resulting bytes with what is expected. OneSystemFile supplies the starting bytes,
 * RunTunedit feeds in the scripted replies, and the text helpers are joined in the order the
 * editor prints its screens and questions. Some tests set up the run themselves, to log the
 * writes, to cut the file while a question waits, or to enter through DatRoutine. The table of
 * frequency entries serves both the editor sessions and the check of a single typed line, so the
 * two must agree on each row.
 */
#include "dat/tunedit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dat/dat_routine.h"
#include "dat/tunedit_frequency.h"
#include "runtime/capture_console.h"
#include "runtime/memory_run.h"
#include "runtime/memory_store.h"
#include "testing/dat_file.h"
#include "testing/failure_address.h"
#include "testing/byte_recorder.h"

namespace orv::dat {
namespace {

using testkit::AddressOf;
using testkit::DatCodeByteAt;
using testkit::DatFieldByteAt;
using testkit::DatFileBuilder;
using testkit::DatGroupCountAt;
using testkit::DatGroupNumberAt;
using testkit::DatPointerHighAt;
using testkit::DatPointerLowAt;
using testkit::DatTypeByteAt;
using Bytes = std::vector<std::uint8_t>;
using FrequencyField::kRx;
using FrequencyField::kTx;

// ---- What the user sees, as the radio shop's users have always seen it ----

const std::string kTitle49 = "          ORVANTIK-Tunedit (TK-x81) KPG49D data file. ";
const std::string kTitle35 = "          ORVANTIK-Tunedit (TK-481) KPG35D data file. ";
// The start screen of KPG49D and the frequency screens of both packages end the rule with four
// blanks. The KPG35D start screen ends it with two, so the two strings cannot be merged.
const std::string kRuleFourBlanks = std::string(10, ' ') + std::string(41, '-') + "    ";
const std::string kRuleTwoBlanks = std::string(10, ' ') + std::string(41, '-') + "  ";
// KPG49D has two blanks before "System" and KPG35D has one. Whole screens are compared, so a
// single blank matters.
const std::string kHeading49 = "        Current Freq. info for  System -";
const std::string kHeading35 = "        Current Freq. info for System -";

std::string StartScreen(DatVariant v) {
  return v == DatVariant::kKpg49d ? "\f\n" + kTitle49 + "\n" + kRuleFourBlanks + "\n\n"
                                  : "\f\n" + kTitle35 + "\n" + kRuleTwoBlanks + "\n\n";
}
// The captured screen holds the reply as typed followed by a line end, so each helper that asks
// something takes the reply too.
std::string SystemAsk(const std::string& reply) {
  return "Input a System number (1-32) or 0 to Quit? " + reply + "\n";
}
std::string GroupAsk(const std::string& reply) { return "Input a Group number? " + reply + "\n"; }
// The frequency screen of system s, group g (number texts as printed), and the choice asked.
std::string FrequencyScreen(DatVariant v, const std::string& s, const std::string& g,
                            const std::string& rx, const std::string& tx,
                            const std::string& choice) {
  // s and g carry the blanks around a printed number, as in " 1 ". Joined with the fixed text,
  // system 1 and group 5 read "System - 1   Group - 5 ".
  const bool k49 = v == DatVariant::kKpg49d;
  return "\f\n" + (k49 ? kTitle49 : kTitle35) + "\n" + kRuleFourBlanks + "\n\n" +
         (k49 ? kHeading49 : kHeading35) + s + "  Group -" + g + "\n\n" +
         "        Rx Freq. : " + rx + " " + "        Tx Freq. : " + tx + "\n\n" +
         "Enter R to change RX, T to change TX, or Q / Enter to Quit:? " + choice + "\n";
}
// The label and the "? " are separate pieces of output: after a redo the "? " appears again
// without the label.
std::string EntryAsk(FrequencyField f, const std::string& reply) {
  return std::string(f == kRx ? "Enter RX Freq: (902-928mhz) " : "Enter TX Freq: (902-928mhz) ") +
         "? " + reply + "\n";
}
// count includes its blanks, as in " 0 ". The spelling is part of the expected output and must
// match the editor's letter for letter.
std::string Done(const std::string& count) {
  return "Proccessing Complete." + count + "Change(s) made.\n";
}

// ---- Fixtures ----

// RX 935.5125 MHz and TX 896.5125 MHz in each package's own encoding.
const testkit::FieldBytes kRx49{0x50, 0x12, 0x55, 0x93};
// The lowest digit pair is stored first. Read backwards, these bytes give 89 65 12 50, which is
// 896.5125 and a final 0; kTx35 gives 08 96 51 25, the same frequency behind a leading 0. Both
// fixture frequencies lie outside 902 to 928, so no accepted entry can be confused with them.
const testkit::FieldBytes kTx49{0x50, 0x12, 0x65, 0x89};
const testkit::FieldBytes kRx35{0x25, 0x51, 0x35, 0x09};
const testkit::FieldBytes kTx35{0x25, 0x51, 0x96, 0x08};

// System 1 at pointer 200 with three records: groups 3, 5 and 7. Group 5 (record
// 1) holds RX 935.5125 and TX 896.5125 and has 0x33 in both record bytes 9 and 10.
DatFileBuilder OneSystemFile(DatVariant v) {
  const bool k49 = v == DatVariant::kKpg49d;
  DatFileBuilder b(v);
  b.System(1, 200, 3);
  for (int r = 0; r < 3; ++r) {
    b.GroupNumber(1, r, 3 + 2 * r);
    b.Field(1, r, kRx, k49 ? kRx49 : kRx35).Field(1, r, kTx, k49 ? kTx49 : kTx35);
  }
  // The 0x33 bytes are set for KPG35D as well, so that a test can show that package leaves them
  // alone.
  b.CodeByte(1, 1, kRx, 0x33).CodeByte(1, 1, kTx, 0x33);
  return b;
}

// What one run leaves behind: all console text, the file's bytes, and the failure that ended the
// run, empty if there was none.
struct Session {
  std::string screen;
  Bytes bytes;
  std::optional<Failure> failure;
};

// Plays one session from opening the file to closing it. The replies have to lead back to the
// system question and answer it with 0 or an empty line, unless the run is meant to fail. The
// bytes are passed by value, so the caller's original stays available for comparison.
Session RunTunedit(DatVariant v, Bytes bytes, std::vector<std::string> replies) {
  Session session;
  MemoryRunResult run =
      RunOnMemory(MemoryFile{std::move(bytes)}, std::move(replies), [&](orv::Run& r) {
        r.file.Open("RADIO.DAT");
        Tunedit(r, v);
        r.file.Close();
      });
  session.failure = run.failure;
  session.screen = run.screen;
  session.bytes = run.bytes;
  return session;
}

// Builds the expected file after an edit. File positions count from 1 and vector indexes from 0,
// and field bytes are numbered 1 to 4, hence both subtractions of 1. base is the system's base,
// not its pointer.
Bytes WithField(Bytes bytes, std::int64_t base, int r, FrequencyField f, testkit::FieldBytes value) {
  for (int k = 1; k <= 4; ++k) bytes[DatFieldByteAt(base, r, f, k) - 1] = value[k - 1];
  return bytes;
}
// position counts from 1, like the positions the testkit functions return.
Bytes WithByte(Bytes bytes, std::int64_t position, int value) {
  bytes[position - 1] = static_cast<std::uint8_t>(value);
  return bytes;
}

class BothVariants : public ::testing::TestWithParam<DatVariant> {};
INSTANTIATE_TEST_SUITE_P(Tunedit, BothVariants,
                         ::testing::Values(DatVariant::kKpg49d, DatVariant::kKpg35d),
                         [](const auto& variant) {
                           return variant.param == DatVariant::kKpg49d ? "Kpg49d" : "Kpg35d";
                         });

// ---- Sessions ----

TEST_P(BothVariants, SystemZeroOrEmptyLeavesWithNoChanges) {
  // An empty reply and "-0" both count as zero, so they leave the editor instead of being refused
  // as out of range.
  for (std::string reply : {"0", "", "-0"}) {
    const Bytes original = OneSystemFile(GetParam()).Bytes();
    Session s = RunTunedit(GetParam(), original, {reply});
    EXPECT_EQ(s.screen, StartScreen(GetParam()) + SystemAsk(reply) + Done(" 0 ")) << reply;
    EXPECT_EQ(s.bytes, original);
  }
}

// Spells the screen out as literals, so a mistake in the text helpers cannot cancel itself out in
// the other tests.
TEST(Tunedit, StartScreenAndQuitExactly) {
  Session s = RunTunedit(DatVariant::kKpg49d, OneSystemFile(DatVariant::kKpg49d).Bytes(), {"0"});
  EXPECT_EQ(s.screen,
            "\f\n"
            "          ORVANTIK-Tunedit (TK-x81) KPG49D data file. \n"
            "          -----------------------------------------    \n"
            "\n"
            "Input a System number (1-32) or 0 to Quit? 0\n"
            "Proccessing Complete. 0 Change(s) made.\n");
}

TEST_P(BothVariants, SystemOutOfRangeOrFractionalRestartsOnClearedScreen) {
  // Fractions are refused: no pointer table entry lies between two systems.
  for (std::string reply : {"33", "-1", "32.5", "1.5", "0.5"}) {
    Session s = RunTunedit(GetParam(), OneSystemFile(GetParam()).Bytes(), {reply, "0"});
    // A number that is no valid system brings back the whole start screen after the message. A
    // reply that is not a number, tested next, repeats just the question.
    EXPECT_EQ(s.screen, StartScreen(GetParam()) + SystemAsk(reply) + "Invalid system (1-32)\n" +
                            StartScreen(GetParam()) + SystemAsk("0") + Done(" 0 "))
        << reply;
  }
}

TEST_P(BothVariants, SystemTextIsAskedAgain) {
  Session s = RunTunedit(GetParam(), OneSystemFile(GetParam()).Bytes(), {"one", "0"});
  EXPECT_EQ(s.screen, StartScreen(GetParam()) + SystemAsk("one") + "\nRedo from start\n" +
                          SystemAsk("0") + Done(" 0 "));
}

TEST(Tunedit, RefusalsKeepTheSystemPromptOnTheSameLine) {
  DatFileBuilder b = OneSystemFile(DatVariant::kKpg49d);
  // The pointer is low byte plus 256 times high byte, here 0xFF10, or 65296.
  b.Set(DatPointerLowAt(2), 0x10).Set(DatPointerHighAt(2), 0xFF);  // no system
  b.System(3, 400, 1, 0x00);                                                          // trunked
  b.Set(DatPointerLowAt(4), 0xFF).Set(DatPointerHighAt(4), 0x01);  // no groups
  // Systems 2, 3 and 4 are refused before a group is asked for. System 1 passes, and its missing
  // group 9 is refused after the group question. In each case the system question follows on the
  // same line as the message, without a new start screen.
  Session s = RunTunedit(DatVariant::kKpg49d, b.Bytes(), {"2", "3", "4", "1", "9", "0"});
  EXPECT_EQ(s.screen, StartScreen(DatVariant::kKpg49d) +
                          "Input a System number (1-32) or 0 to Quit? 2\n"
                          "Not a valid system! Input a System number (1-32) or 0 to Quit? 3\n"
                          "Trunked System detected. Input a System number (1-32) or 0 to Quit? 4\n"
                          "Group Not found. Input a System number (1-32) or 0 to Quit? 1\n"
                          "Input a Group number? 9\n"
                          "Group Not found. Input a System number (1-32) or 0 to Quit? 0\n"
                          "Proccessing Complete. 0 Change(s) made.\n");
  EXPECT_EQ(s.bytes, b.Bytes());
}

TEST_P(BothVariants, GroupNumberOutsideOneTo240IsAskedAgain) {
  const bool k49 = GetParam() == DatVariant::kKpg49d;
  DatFileBuilder b(GetParam());
  // System 32 and group 240 are the highest numbers accepted. The group sits in the second record,
  // so the search has to go past the first.
  b.System(32, 300, 2).GroupNumber(32, 1, 240);
  b.Field(32, 1, kRx, k49 ? kRx49 : kRx35).Field(32, 1, kTx, k49 ? kTx49 : kTx35);
  // 0 and 241 lie just outside the range and an empty reply counts as 0, so all three get the
  // message. "x" is not a number and gets the redo instead. The group question returns each time,
  // and the system stays chosen.
  Session s = RunTunedit(GetParam(), b.Bytes(),
                         {"32", "0", "241", "", "x", "240", "q", "0"});
  EXPECT_EQ(s.screen, StartScreen(GetParam()) + SystemAsk("32") + GroupAsk("0") +
                          "Invalid Group Number. " + GroupAsk("241") + "Invalid Group Number. " +
                          GroupAsk("") + "Invalid Group Number. " + GroupAsk("x") +
                          "\nRedo from start\n" + GroupAsk("240") +
                          FrequencyScreen(GetParam(), " 32 ", " 240 ", "935.5125", "896.5125", "q") +
                          StartScreen(GetParam()) + SystemAsk("0") + Done(" 0 "));
}

TEST(Tunedit, FrequencyScreenShowsRxAndTxOnOneLine) {
  Session s = RunTunedit(DatVariant::kKpg49d, OneSystemFile(DatVariant::kKpg49d).Bytes(),
                         {"1", "5", "", "0"});
  EXPECT_EQ(s.screen,
            StartScreen(DatVariant::kKpg49d) + SystemAsk("1") + GroupAsk("5") +
                "\f\n"
                "          ORVANTIK-Tunedit (TK-x81) KPG49D data file. \n"
                "          -----------------------------------------    \n"
                "\n"
                "        Current Freq. info for  System - 1   Group - 5 \n"
                "\n"
                "        Rx Freq. : 935.5125         Tx Freq. : 896.5125\n"
                "\n"
                "Enter R to change RX, T to change TX, or Q / Enter to Quit:? \n" +
                StartScreen(DatVariant::kKpg49d) + SystemAsk("0") + Done(" 0 "));
}

TEST(Tunedit, Kpg35dScreensTablesAndDigits) {
  // Block bytes 1 and 2 hold what a KPG49D file would read as "no groups,
  // trunked": a KPG35D file keeps count and type in its tables instead.
  DatFileBuilder b = OneSystemFile(DatVariant::kKpg35d);
  const std::int64_t base = b.Base(1);
  // Both bytes are set against the real state of the system. If the editor read them on KPG35D, it
  // would refuse system 1 before showing a frequency.
  b.Set(base + 1, 0).Set(base + 2, 0x00);
  const Bytes original = b.Bytes();
  // The lower-case "t" works like "T". 915.5 is filled to 915.5000 and stored as the digits
  // 09155000, lowest pair first: 00 50 15 09.
  Session s = RunTunedit(DatVariant::kKpg35d, original, {"1", "5", "t", "915.5", "Q", "0"});
  EXPECT_EQ(s.screen,
            "\f\n"
            "          ORVANTIK-Tunedit (TK-481) KPG35D data file. \n"
            "          -----------------------------------------  \n"
            "\n" +
                SystemAsk("1") + GroupAsk("5") +
                "\f\n"
                "          ORVANTIK-Tunedit (TK-481) KPG35D data file. \n"
                "          -----------------------------------------    \n"
                "\n"
                "        Current Freq. info for System - 1   Group - 5 \n"
                "\n"
                "        Rx Freq. : 935.5125         Tx Freq. : 896.5125\n"
                "\n"
                "Enter R to change RX, T to change TX, or Q / Enter to Quit:? t\n" +
                EntryAsk(kTx, "915.5") +
                FrequencyScreen(DatVariant::kKpg35d, " 1 ", " 5 ", "935.5125", "915.5000", "Q") +
                StartScreen(DatVariant::kKpg35d) + SystemAsk("0") + Done(" 1 "));
  // Only the four TX FieldBytes change; record bytes 9 and 10 keep their 0x33.
  EXPECT_EQ(s.bytes, WithField(original, base, 1, kTx, {0x00, 0x50, 0x15, 0x09}));
}

TEST(Tunedit, Kpg35dTypeAndCountComeFromTheTables) {
  DatFileBuilder b(DatVariant::kKpg35d);
  // In the tables, system 1 has no groups and system 2 is trunked.
  b.System(1, 200, 0).System(2, 300, 1, 0x00).GroupNumber(2, 0, 5);
  // Group 5 really is in record 0 and the block byte claims one group. Taking the count from the
  // block would therefore find it, and the "Group Not found" below would not appear.
  b.Set(b.Base(1) + 1, 1).GroupNumber(1, 0, 5);  // block byte 1 is no count here
  Session s = RunTunedit(DatVariant::kKpg35d, b.Bytes(), {"2", "1", "5", "0"});
  EXPECT_EQ(s.screen, StartScreen(DatVariant::kKpg35d) + SystemAsk("2") +
                          "Trunked System detected. " + SystemAsk("1") + GroupAsk("5") +
                          "Group Not found. " + SystemAsk("0") + Done(" 0 "));
}

TEST_P(BothVariants, GroupCountZeroFindsNoGroup) {
  DatFileBuilder b = OneSystemFile(GetParam());
  // Group 3 is still stored in record 0. The count alone hides it, so the search must stop at the
  // count and not at the data.
  b.Set(DatGroupCountAt(GetParam(), 1, b.Base(1)), 0);
  Session s = RunTunedit(GetParam(), b.Bytes(), {"1", "3", "0"});
  EXPECT_EQ(s.screen, StartScreen(GetParam()) + SystemAsk("1") + GroupAsk("3") +
                          "Group Not found. " + SystemAsk("0") + Done(" 0 "));
}

TEST_P(BothVariants, LaterRecordWithTheSameGroupNumberIsShownAndEdited) {
  const bool k49 = GetParam() == DatVariant::kKpg49d;
  // Records 0 and 2 both hold group 7; record 2 is told apart by its TX 912.0500.
  DatFileBuilder b = OneSystemFile(GetParam());
  // Record 0 now has the same number as record 2. The search keeps the last match, so the TX shown
  // must be 912.0500 and not the 896.5125 of record 0.
  b.GroupNumber(1, 0, 7);
  b.Field(1, 2, kTx, k49 ? testkit::FieldBytes{0x00, 0x50, 0x20, 0x91}
                         : testkit::FieldBytes{0x00, 0x05, 0x12, 0x09});
  const Bytes original = b.Bytes();
  Session s = RunTunedit(GetParam(), original, {"1", "7", "R", "902", "", "0"});
  EXPECT_EQ(s.screen, StartScreen(GetParam()) + SystemAsk("1") + GroupAsk("7") +
                          FrequencyScreen(GetParam(), " 1 ", " 7 ", "935.5125", "912.0500", "R") +
                          EntryAsk(kRx, "902") +
                          FrequencyScreen(GetParam(), " 1 ", " 7 ", "902.0000", "912.0500", "") +
                          StartScreen(GetParam()) + SystemAsk("0") + Done(" 1 "));
  // The whole file is compared, which also proves that record 0 keeps its RX. No code byte changes
  // on KPG49D, because OneSystemFile puts 0x33 in record 1 alone.
  EXPECT_EQ(s.bytes, WithField(original, b.Base(1), 2, kRx,
                               k49 ? testkit::FieldBytes{0x00, 0x00, 0x20, 0x90}
                                   : testkit::FieldBytes{0x00, 0x00, 0x02, 0x09}));
}

TEST_P(BothVariants, ChoiceQuitsToStartOrRedrawsTheScreen) {
  const Bytes original = OneSystemFile(GetParam()).Bytes();
  const std::string screen_q = FrequencyScreen(GetParam(), " 1 ", " 5 ", "935.5125", "896.5125", "q");
  for (std::string quit : {"Q", "q", ""}) {
    // "RT" starts with a valid letter but is not one, so the whole reply has to match. An unknown
    // choice draws the frequency screen again and keeps the group; a quit goes back to the start
    // screen.
    Session s = RunTunedit(GetParam(), original, {"1", "5", "x", "RT", quit, "0"});
    EXPECT_EQ(s.screen,
              StartScreen(GetParam()) + SystemAsk("1") + GroupAsk("5") +
                  FrequencyScreen(GetParam(), " 1 ", " 5 ", "935.5125", "896.5125", "x") +
                  FrequencyScreen(GetParam(), " 1 ", " 5 ", "935.5125", "896.5125", "RT") +
                  FrequencyScreen(GetParam(), " 1 ", " 5 ", "935.5125", "896.5125", quit) +
                  StartScreen(GetParam()) + SystemAsk("0") + Done(" 0 "))
        << quit;
    EXPECT_EQ(s.bytes, original);
  }
}

// How the editor answers an entry. A stored one is written and shown, the two refusals print a
// message and ask for the frequency again, and no change returns to the frequency screen without
// writing.
enum class Outcome { kStored, kOutOfRange, kNotAStep, kNoChange };

// One typed entry and its result. shown and the two byte fields have meaning for kStored alone and
// stay empty in the other rows.
struct EntryCase {
  const char* reply;
  Outcome outcome;
  const char* shown;  // the RX text read back after a write
  testkit::FieldBytes kpg49d;
  testkit::FieldBytes kpg35d;
};

// For 927.0125 the KPG49D digits are 92701250, stored as 50 12 70 92, and the KPG35D digits are
// 09270125, stored as 25 01 27 09. Range is judged before step: 928.0001 is also no 12.5 kHz step,
// yet it is reported as out of range. 927.01 fails the step check because 0.0100 is not a multiple
// of 0.0125. Text such as "abc" counts as zero and changes nothing, unlike at the system and group
// questions, where it brings a redo.
const EntryCase kEntryCases[] = {
    {"902", Outcome::kStored, "902.0000", {0x00, 0x00, 0x20, 0x90}, {0x00, 0x00, 0x02, 0x09}},
    {"928", Outcome::kStored, "928.0000", {0x00, 0x00, 0x80, 0x92}, {0x00, 0x00, 0x28, 0x09}},
    {"927", Outcome::kStored, "927.0000", {0x00, 0x00, 0x70, 0x92}, {0x00, 0x00, 0x27, 0x09}},
    {"927.", Outcome::kStored, "927.0000", {0x00, 0x00, 0x70, 0x92}, {0x00, 0x00, 0x27, 0x09}},
    {"927.0", Outcome::kStored, "927.0000", {0x00, 0x00, 0x70, 0x92}, {0x00, 0x00, 0x27, 0x09}},
    {"927.5", Outcome::kStored, "927.5000", {0x00, 0x00, 0x75, 0x92}, {0x00, 0x50, 0x27, 0x09}},
    {"927.0125", Outcome::kStored, "927.0125", {0x50, 0x12, 0x70, 0x92}, {0x25, 0x01, 0x27, 0x09}},
    {"927.9875", Outcome::kStored, "927.9875", {0x50, 0x87, 0x79, 0x92}, {0x75, 0x98, 0x27, 0x09}},
    {"\" 927.25 \"", Outcome::kStored, "927.2500", {0x00, 0x50, 0x72, 0x92}, {0x00, 0x25, 0x27, 0x09}},
    {"901.9875", Outcome::kOutOfRange, "", {}, {}},
    {"928.0125", Outcome::kOutOfRange, "", {}, {}},
    {"928.0001", Outcome::kOutOfRange, "", {}, {}},
    {"-927", Outcome::kOutOfRange, "", {}, {}},
    // In range, but in a form that does not split into digit pairs.
    {"+927", Outcome::kOutOfRange, "", {}, {}},
    {"0927", Outcome::kOutOfRange, "", {}, {}},
    {"927.00000", Outcome::kOutOfRange, "", {}, {}},
    {"9.27E2", Outcome::kOutOfRange, "", {}, {}},
    {"&H39F", Outcome::kOutOfRange, "", {}, {}},
    {"92 7", Outcome::kOutOfRange, "", {}, {}},
    {"927abc", Outcome::kOutOfRange, "", {}, {}},
    {"927!", Outcome::kOutOfRange, "", {}, {}},
    {"927.01", Outcome::kNotAStep, "", {}, {}},
    {"927.51", Outcome::kNotAStep, "", {}, {}},
    {"927.0120", Outcome::kNotAStep, "", {}, {}},
    {"0", Outcome::kNoChange, "", {}, {}},
    {"", Outcome::kNoChange, "", {}, {}},
    {"abc", Outcome::kNoChange, "", {}, {}},
    {"0.0000", Outcome::kNoChange, "", {}, {}},
};

TEST_P(BothVariants, RxEntriesAreCheckedFilledAndWritten) {
  const DatVariant v = GetParam();
  const bool k49 = v == DatVariant::kKpg49d;
  DatFileBuilder b = OneSystemFile(v);
  const Bytes original = b.Bytes();
  const std::string before = FrequencyScreen(v, " 1 ", " 5 ", "935.5125", "896.5125", "R");
  // Each row starts from the original bytes in a new session, so no row depends on the one before.
  for (const EntryCase& c : kEntryCases) {
    std::vector<std::string> replies{"1", "5", "R", c.reply};
    std::string expected = StartScreen(v) + SystemAsk("1") + GroupAsk("5") + before +
                           EntryAsk(kRx, c.reply);
    Bytes bytes = original;
    std::string count = " 0 ";
    // Each case adds the replies that bring the session back to the frequency screen and quit it,
    // and the text these produce. The final system question is shared and added after the switch.
    switch (c.outcome) {
      case Outcome::kStored:
        replies.push_back("Q");
        expected += FrequencyScreen(v, " 1 ", " 5 ", c.shown, "896.5125", "Q");
        bytes = WithField(original, b.Base(1), 1, kRx, k49 ? c.kpg49d : c.kpg35d);
        // A KPG49D code byte of 0x33 goes to 0x32 with its field, and only with it.
        if (k49) bytes = WithByte(bytes, DatCodeByteAt(b.Base(1), 1, kRx), 0x32);
        count = " 1 ";
        break;
      case Outcome::kOutOfRange:
      case Outcome::kNotAStep:
        // A refused entry is asked again at once, so "0" is needed to give up before "Q" can
        // answer the frequency screen.
        replies.insert(replies.end(), {"0", "Q"});
        expected += (c.outcome == Outcome::kOutOfRange ? "Invalid Freq. out of range. "
                                                       : "Invailid Freq. Not a 12.5kc step. ") +
                    EntryAsk(kRx, "0") +
                    FrequencyScreen(v, " 1 ", " 5 ", "935.5125", "896.5125", "Q");
        break;
      case Outcome::kNoChange:
        // No message and no second question: the reply after the entry already answers the redrawn
        // screen.
        replies.push_back("Q");
        expected += FrequencyScreen(v, " 1 ", " 5 ", "935.5125", "896.5125", "Q");
        break;
    }
    replies.push_back("0");
    expected += StartScreen(v) + SystemAsk("0") + Done(count);
    Session s = RunTunedit(v, original, replies);
    EXPECT_EQ(s.screen, expected) << c.reply;
    EXPECT_EQ(s.bytes, bytes) << c.reply;
    EXPECT_FALSE(s.failure) << c.reply;
  }
}

TEST(Tunedit, Kpg49dCodeByteRuleFollowsTheEditedFieldOnly) {
  DatFileBuilder b = OneSystemFile(DatVariant::kKpg49d);
  const std::int64_t base = b.Base(1);
  const Bytes original = b.Bytes();
  const std::int64_t rx_code = DatCodeByteAt(base, 1, kRx);
  const std::int64_t tx_code = DatCodeByteAt(base, 1, kTx);

  // Both code bytes start as 0x33. After a TX edit the RX one must still be 0x33, which the
  // comparison of the whole file checks.
  Session tx_only = RunTunedit(DatVariant::kKpg49d, original, {"1", "5", "T", "902.5", "Q", "0"});
  Bytes expected = WithField(original, base, 1, kTx, {0x00, 0x00, 0x25, 0x90});
  EXPECT_EQ(tx_only.bytes, WithByte(expected, tx_code, 0x32));

  // Any other code byte value stays as it is.
  Bytes other = WithByte(WithByte(original, rx_code, 0x34), tx_code, 0x23);
  // The lower-case "r" works like "R". With 0x34 as the RX code byte, the four field bytes are the
  // whole difference.
  Session rx = RunTunedit(DatVariant::kKpg49d, other, {"1", "5", "r", "902.5", "Q", "0"});
  EXPECT_EQ(rx.bytes, WithField(other, base, 1, kRx, {0x00, 0x00, 0x25, 0x90}));
}

TEST_P(BothVariants, WritesFieldBytesOneToFourThenTheCodeByte) {
  const DatVariant v = GetParam();
  DatFileBuilder b = OneSystemFile(v);
  const std::int64_t base = b.Base(1);
  // Must outlive the run, because the opened store works on this object.
  MemoryFile file{b.Bytes()};
  testkit::ByteLog bytes_log;
  testkit::ByteRecorder recorder(bytes_log);
  RunOnStore(
      [&](const std::string&) { return OpenMemoryStore(file); },
      {"1", "5", "T", "910", "Q", "0"}, [&](orv::Run& r) {
        // Attached before the file is opened, so the log covers the entire run.
        r.file.Watch(&recorder);
        r.file.Open("RADIO.DAT");
        Tunedit(r, v);
        r.file.Close();
      });
  std::vector<std::int64_t> log;
  // Keeps the positions and drops the values, which the entry tests already check.
  for (const auto& [position, value] : bytes_log.writes) log.push_back(position);
  std::vector<std::int64_t> expected;
  for (int k = 1; k <= 4; ++k) expected.push_back(DatFieldByteAt(base, 1, kTx, k));
  if (v == DatVariant::kKpg49d) expected.push_back(DatCodeByteAt(base, 1, kTx));
  // Comparing the full lists checks the order and also rules out extra writes, such as one to
  // another record or a repeated byte.
  EXPECT_EQ(log, expected);
}

TEST_P(BothVariants, EveryAcceptedEntryCountsAndNoGroupPromptFollowsAWrite) {
  const DatVariant v = GetParam();
  // The second 920 stores the frequency already there and still counts, so the total is 3. After
  // each write the frequency screen comes back for the same group, so the script holds a single
  // group number.
  Session s = RunTunedit(v, OneSystemFile(v).Bytes(),
                         {"1", "5", "R", "920", "R", "920", "t", "903.0125", "", "0"});
  EXPECT_EQ(s.screen, StartScreen(v) + SystemAsk("1") + GroupAsk("5") +
                          FrequencyScreen(v, " 1 ", " 5 ", "935.5125", "896.5125", "R") +
                          EntryAsk(kRx, "920") +
                          FrequencyScreen(v, " 1 ", " 5 ", "920.0000", "896.5125", "R") +
                          EntryAsk(kRx, "920") +
                          FrequencyScreen(v, " 1 ", " 5 ", "920.0000", "896.5125", "t") +
                          EntryAsk(kTx, "903.0125") +
                          FrequencyScreen(v, " 1 ", " 5 ", "920.0000", "903.0125", "") +
                          StartScreen(v) + SystemAsk("0") + Done(" 3 "));
}

TEST(Tunedit, AfterAnEditTheGroupNumberIsKeptUntilAFrequencyScreenIsShown) {
  // System 1's only record overlays the type table: its RX field is the type
  // byte of systems 1 to 4, so writing 902.0000 turns system 1 trunked. The
  // field chosen for the edit stays chosen, so the next system is searched for
  // the same group number without a group prompt.
  DatFileBuilder b(DatVariant::kKpg35d);
  // The field starts as FF FF 35 09 and is shown as 935.FFFF. Writing 902.0000 stores 00 00 02 09,
  // and the first 00 is what makes the system trunked.
  b.System(1, 63, 1).GroupNumber(1, 0, 5).Field(1, 0, kRx, {0xFF, 0xFF, 0x35, 0x09});
  // The group looked for is in record 1 behind group 6, so the kept number has to be searched for
  // in the new system and not just the old record index reused.
  b.System(5, 400, 2).GroupNumber(5, 0, 6).Field(5, 0, kRx, kRx35).Field(5, 0, kTx, kTx35);
  b.GroupNumber(5, 1, 5).Field(5, 1, kRx, kRx35).Field(5, 1, kTx, kTx35);
  // The test depends on this overlap. If the layout moved, the edit would no longer touch the type
  // byte, so stop here and don't let the screen comparison fail for an unrelated reason.
  ASSERT_EQ(DatFieldByteAt(b.Base(1), 0, kRx, 1), DatTypeByteAt(DatVariant::kKpg35d, 1, 0));
  // The "5" after "902" answers the system question and "Q" the frequency screen. No reply is
  // supplied for a group question, since none may come.
  Session s = RunTunedit(DatVariant::kKpg35d, b.Bytes(), {"1", "5", "R", "902", "5", "Q", "0"});
  const DatVariant v = DatVariant::kKpg35d;
  EXPECT_EQ(s.screen, StartScreen(v) + SystemAsk("1") + GroupAsk("5") +
                          FrequencyScreen(v, " 1 ", " 5 ", "935.FFFF", "FFF.FFFF", "R") +
                          EntryAsk(kRx, "902") + "Trunked System detected. " + SystemAsk("5") +
                          FrequencyScreen(v, " 5 ", " 5 ", "935.5125", "896.5125", "Q") +
                          StartScreen(v) + SystemAsk("0") + Done(" 1 "));
}

TEST_P(BothVariants, OnlyRecordsWhollyInsideTheFileAreFound) {
  const DatVariant v = GetParam();
  // The last byte an edit can write: the TxCodeByte of KPG49D, TX FieldByte 4 of KPG35D.
  const int last = v == DatVariant::kKpg49d ? 10 : 8;
  DatFileBuilder b = OneSystemFile(v);
  // The shortest file length at which record 2 is still found. The rule compares with "at most",
  // so a record ending exactly at the end of the file counts as inside.
  const std::int64_t end = DatGroupNumberAt(b.Base(1), 2) + last;

  Bytes whole = b.Truncate(end).Bytes();
  Session found = RunTunedit(v, whole, {"1", "7", "R", "910", "Q", "0"});
  // Compares just the tail of the screen: the closing line with one change proves that the group
  // was found and the entry written.
  EXPECT_EQ(found.screen.substr(found.screen.size() - Done(" 1 ").size()), Done(" 1 "));
  EXPECT_EQ(found.bytes.size(), whole.size());

  // One byte less and the record is gone for the editor, even though an RX edit would not write
  // that last byte. The rule covers whichever field might be chosen later.
  Bytes cut = b.Truncate(end - 1).Bytes();
  Session not_found = RunTunedit(v, cut, {"1", "7", "0"});
  EXPECT_EQ(not_found.screen, StartScreen(v) + SystemAsk("1") + GroupAsk("7") +
                                  "Group Not found. " + SystemAsk("0") + Done(" 0 "));
  EXPECT_EQ(not_found.bytes, cut);
}

// A console whose replies cut the file short once a given reply has been taken,
// as another program could while the question waits.
class CuttingConsole : public CaptureConsole {
 public:
  // Keeps a reference to the file, which therefore must outlive the console and be the one the run
  // opens.
  CuttingConsole(std::vector<std::string> replies, MemoryFile& file, std::string after,
                 std::size_t length)
      : CaptureConsole(std::move(replies)), file_(file), after_(std::move(after)),
        length_(length) {}
  // The base class delivers the reply first, and the file is cut before the editor gets to act on
  // it. The cut happens on each line equal to after_, so that text should occur once in the
  // replies.
  Reply ReadLine(std::string& line, int limit) override {
    const Reply reply = CaptureConsole::ReadLine(line, limit);
    if (reply == Reply::kLine && line == after_) file_.bytes.resize(length_);
    return reply;
  }

 private:
  MemoryFile& file_;
  std::string after_;
  std::size_t length_;
};

TEST_P(BothVariants, FileCutShortWhileTheEntryIsTypedIsNotLengthened) {
  const DatVariant v = GetParam();
  DatFileBuilder b = OneSystemFile(v);
  // Cut inside group 7's record (record 2) as the frequency is typed.
  const std::size_t cut = static_cast<std::size_t>(DatGroupNumberAt(b.Base(1), 2) + 4);
  MemoryFile file{b.Bytes()};
  CuttingConsole io({"1", "7", "R", "910", "0"}, file, "910", cut);
  {
    // Built directly because the run needs this console. The inner block ends the run before the
    // file is examined.
    orv::Run run(io, [&file](const std::string&) { return OpenMemoryStore(file); });
    run.file.Open("RADIO.DAT");
    Tunedit(run, v);
    run.file.Close();
  }
  EXPECT_EQ(file.bytes.size(), cut);
  // The record is looked for again after the entry is typed, and it no longer fits in the file.
  // The editor drops the entry and returns to the system question, which takes the "0".
  EXPECT_NE(io.Screen().find(EntryAsk(kRx, "910") + "Group Not found. " + SystemAsk("0")),
            std::string::npos)
      << io.Screen();
  // The accepted entry was not written, so it is not counted as a change.
  EXPECT_NE(io.Screen().find(Done(" 0 ")), std::string::npos);
}

TEST_P(BothVariants, PointerAbove32716OverflowsAndKeepsEarlierEdits) {
  const DatVariant v = GetParam();
  DatFileBuilder b = OneSystemFile(v);
  // 0x7F times 256 plus 0xCD is 32512 + 205 = 32717. The base would be 32768, one above the
  // highest signed 16-bit integer.
  b.Set(DatPointerLowAt(2), 0xCD).Set(DatPointerHighAt(2), 0x7F);  // 32717
  const Bytes original = b.Bytes();
  Session s = RunTunedit(v, original, {"1", "5", "R", "902", "Q", "2", "0"});
  // Must hold before the failure is read below.
  ASSERT_TRUE(s.failure);
  EXPECT_EQ(s.failure->text, kOverflow);
  EXPECT_EQ(AddressOf(s.failure->where), "0005:0020");
  // The failure ends the session at once, so the closing line with the count never appears.
  EXPECT_EQ(s.screen.find("Proccessing Complete."), std::string::npos);
  EXPECT_NE(s.bytes, original);  // the write of 902 stays
}

TEST_P(BothVariants, Pointer32716IsTheHighestSystemThatWorks) {
  const DatVariant v = GetParam();
  DatFileBuilder b(v);
  b.System(1, 32716, 1).GroupNumber(1, 0, 9);  // SystemBase 32767
  b.Field(1, 0, kRx, v == DatVariant::kKpg49d ? kRx49 : kRx35);
  // 927.5 becomes the digits 92750000 on KPG49D and 09275000 on KPG35D, stored lowest pair first
  // as listed below.
  Session s = RunTunedit(v, b.Bytes(), {"1", "9", "R", "927.5", "Q", "0"});
  EXPECT_FALSE(s.failure);
  const testkit::FieldBytes stored = v == DatVariant::kKpg49d
                                         ? testkit::FieldBytes{0x00, 0x00, 0x75, 0x92}
                                         : testkit::FieldBytes{0x00, 0x50, 0x27, 0x09};
  // The base is given as a number here, which also checks that the write went to the record just
  // past 32767 and was not wrapped to a lower position.
  EXPECT_EQ(testkit::FieldIn(s.bytes, 32767, 0, kRx), stored);
}

TEST(Tunedit, EnteredFromTheDatModeQuestion) {
  // Starts as true, so the last check fails unless DatRoutine returns and leaves the file closed.
  bool open_after = true;
  MemoryRunResult run = RunOnMemory(MemoryFile{OneSystemFile(DatVariant::kKpg49d).Bytes()},
                                    {"e", "1", "5", "R", "902", "Q", "0"}, [&](orv::Run& r) {
                                      DatRoutine(r, "RADIO.DAT");
                                      open_after = r.file.IsOpen();
                                    });
  const std::string& screen = run.screen;
  // The editor's first screen begins with a form feed, so the text before the first one is the
  // mode question by itself.
  EXPECT_EQ(screen.substr(0, screen.find('\f')),
            "Proccessing data file for TK-x81 built using KPG49D..\n"
            "To enter Tunedit mode enter E, For Normal batch Hit Enter.? e\n");
  EXPECT_EQ(screen.substr(screen.size() - Done(" 1 ").size()), Done(" 1 "));
  EXPECT_FALSE(open_after);
}

// The check of a whole typed line (the web page's form) gives the editor's
// own verdict and words for each entry above, and the console's redo for a
// line of two items.
TEST(TuneditFrequencyLine, AgreesWithTheEditorsAnswers) {
  // Uses the same rows as the editor sessions, so a new entry in the table is checked in both
  // places.
  for (const EntryCase& c : kEntryCases) {
    const EntryCheck check = CheckFrequencyLine(c.reply);
    switch (c.outcome) {
      case Outcome::kStored:
        EXPECT_EQ(check.verdict, EntryVerdict::kAccepted) << c.reply;
        // filled is the entry padded to four decimals, the same text the frequency screen shows
        // after the write.
        EXPECT_EQ(check.filled, c.shown) << c.reply;
        break;
      case Outcome::kOutOfRange:
        EXPECT_EQ(check.verdict, EntryVerdict::kOutOfRange) << c.reply;
        // The blank at the end belongs to the message, because the editor prints the entry label
        // right behind it.
        EXPECT_EQ(EntryRefusal(check.verdict), "Invalid Freq. out of range. ");
        break;
      case Outcome::kNotAStep:
        EXPECT_EQ(check.verdict, EntryVerdict::kNotAStep) << c.reply;
        EXPECT_EQ(EntryRefusal(check.verdict), "Invailid Freq. Not a 12.5kc step. ");
        break;
      case Outcome::kNoChange:
        EXPECT_EQ(check.verdict, EntryVerdict::kNoChange) << c.reply;
        EXPECT_EQ(EntryRefusal(check.verdict), "");
        break;
    }
  }
  // The padded text is filled in even though the step is refused, as a caller needs the number to
  // work out the steps on either side.
  EXPECT_EQ(CheckFrequencyLine("927.51").filled, "927.5100");  // for the nearest steps
  // A comma outside quotes splits the line into two items, and text after a closing quote is not
  // allowed either. Both are refused as a line, before the number is looked at.
  for (const char* line : {"927,5", "927.5, 1", "\"927\" x"}) {
    EXPECT_EQ(CheckFrequencyLine(line).verdict, EntryVerdict::kRedo) << line;
  }
  EXPECT_EQ(EntryRefusal(EntryVerdict::kRedo), "Redo from start");
  // The console keeps the first 255 bytes of a line: the comma beyond them is gone.
  EXPECT_EQ(CheckFrequencyLine("927.5" + std::string(250, ' ') + ",1").verdict, EntryVerdict::kAccepted);
}

TEST(Tunedit, ALineOfTwoItemsIsAskedAgainWithTheEntryLabelKept) {
  const DatVariant v = DatVariant::kKpg49d;
  // "927,5" is two items, so it brings the redo and not the out of range message. The "0" then
  // answers the repeated question without a change.
  Session s = RunTunedit(v, OneSystemFile(v).Bytes(), {"1", "5", "R", "927,5", "0", "Q", "0"});
  // The second "? " stands without "Enter RX Freq:", and the form feed at the end is the start of
  // the redrawn frequency screen.
  const std::string shown = "Enter RX Freq: (902-928mhz) ? 927,5\n\nRedo from start\n? 0\n\f";
  EXPECT_NE(s.screen.find(shown), std::string::npos) << s.screen;
}

// ---- The frequency text of a field ----

TEST(TuneditFrequencyText, ShowsMegahertzWithFourDecimals) {
  struct Case {
    FieldBytes field;
    const char* text;
  };
  // The pairs are read from the last byte to the first: 50 12 75 92 gives 92751250, and the first
  // seven digits make 927.5125. A KPG35D field has a leading 0, which is dropped instead. In the
  // row 0C 0B 0A 00 the text is 00ABC; without its leading 0 it is 0ABC, so the first three
  // characters and the last four overlap, giving 0AB.0ABC.
  const Case cases[] = {
      {{0x50, 0x12, 0x75, 0x92}, "927.5125"},  // KPG49D, 10 Hz digit dropped
      {{0x25, 0x51, 0x27, 0x09}, "927.5125"},  // KPG35D
      {{0x00, 0x00, 0x00, 0x00}, "000.0000"},
      // Bytes that are not BCD show their hexadecimal digits; 10 to 15 take
      // one character only, so the text slides.
      {{0x05, 0x00, 0x3F, 0xFF}, "FF3.F000"},
      {{0x0C, 0x0B, 0x0A, 0x00}, "0AB.0ABC"},
      {{0x50, 0x12, 0x7A, 0x93}, "937.A125"},
  };
  for (const Case& c : cases) EXPECT_EQ(FrequencyText(c.field), c.text) << c.text;
}

}  // namespace
}  // namespace orv::dat
