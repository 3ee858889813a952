/*
 * Checks the listing that tells, for each group record of a DAT file, whether the Tunedit editor
 * can edit it and, if not, why. One mixed file is first compared with a table of expected
 * verdicts. The same file is then put to the editor, which tries to edit each listed group in
 * memory, and the RX bytes show whether that record was reached. Both tests therefore depend on
 * the layout MixedFile builds. A separate file covers system pointers too high for 16-bit
 * arithmetic.
 */
#include "dat/tunedit_reach.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dat/tunedit.h"
#include "dat/tunedit_frequency.h"
#include "runtime/memory_run.h"
#include "runtime/memory_store.h"
#include "testing/dat_file.h"

namespace orv::dat {
namespace {

using testkit::DatFileBuilder;
using testkit::DatGroupNumberAt;
using Bytes = std::vector<std::uint8_t>;

class ReachBothVariants : public ::testing::TestWithParam<DatVariant> {};
INSTANTIATE_TEST_SUITE_P(TuneditReach, ReachBothVariants,
                         ::testing::Values(DatVariant::kKpg49d, DatVariant::kKpg35d),
                         [](const auto& variant) {
                           return variant.param == DatVariant::kKpg49d ? "Kpg49d" : "Kpg35d";
                         });

// System 1 (conventional): groups 3, 255 (an unused record, all 0xFF), 0, 3, 7;
// system 2 (trunked): group 1; system 3 (conventional, last in the file): groups
// 4 and 5, the file cut one byte short of what an edit of group 5 can write.
Bytes MixedFile(DatVariant v) {
  // Repeats last_written_record_byte of the settings as literals, so a change there makes these
  // tests fail.
  const int last_written = v == DatVariant::kKpg49d ? 10 : 8;
  DatFileBuilder b(v);
  // The pointers are 200 times the system number. The editor test below computes each base from
  // that, so keep the pattern when adding a system.
  b.System(1, 200, 5).System(2, 400, 1, 0x00).System(3, 600, 2);
  const int numbers[] = {3, 255, 0, 3, 7};
  for (int r = 0; r < 5; ++r) b.GroupNumber(1, r, numbers[r]);
  b.Field(1, 1, FrequencyField::kRx, {0xFF, 0xFF, 0xFF, 0xFF}).Field(1, 1, FrequencyField::kTx, {0xFF, 0xFF, 0xFF, 0xFF});
  b.GroupNumber(2, 0, 1).GroupNumber(3, 0, 4).GroupNumber(3, 1, 5);
  // With group 5's number at position p, a KPG49D file ends at p + 9 where p + 10 is needed, and a
  // KPG35D file at p + 7 where p + 8 is needed.
  b.Truncate(DatGroupNumberAt(b.Base(3), 1) + last_written - 1);
  return b.Bytes();
}

struct Expected {
  int system, record, number;
  TuneditReach reach;
  std::string why;
};

TEST_P(ReachBothVariants, EachRecordSaysWhetherTuneditReachesItAndWhyNot) {
  // Rows are matched by index, so they must stay in listing order: by system, then by record.
  const std::vector<Expected> expected{
      {1, 0, 3, TuneditReach::kNumberUsedLater, "group 3 again in record 3: Tunedit edits that later record"},
      {1, 1, 255, TuneditReach::kGroupNumber, "an unused record (group 255): Tunedit finds groups 1 to 240 only"},
      {1, 2, 0, TuneditReach::kGroupNumber, "group 0: Tunedit finds groups 1 to 240 only"},
      {1, 3, 3, TuneditReach::kEditable, ""},
      {1, 4, 7, TuneditReach::kEditable, ""},
      {2, 0, 1, TuneditReach::kTrunked, "a trunked system: Tunedit edits conventional systems only"},
      {3, 0, 4, TuneditReach::kEditable, ""},
      {3, 1, 5, TuneditReach::kPastEnd, "the record runs past the end of the file: Tunedit does not find it"},
  };
  const std::vector<TuneditGroup> groups = TuneditGroups(MixedFile(GetParam()), GetParam());
  // Stops here on a length mismatch, since the loop indexes both lists.
  ASSERT_EQ(groups.size(), expected.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    EXPECT_EQ(groups[i].system, expected[i].system) << i;
    EXPECT_EQ(groups[i].record, expected[i].record) << i;
    EXPECT_EQ(groups[i].group_number, expected[i].number) << i;
    EXPECT_EQ(groups[i].reach, expected[i].reach) << i;
    EXPECT_EQ(TuneditReachText(groups[i]), expected[i].why) << i;
  }
  EXPECT_EQ(FrequencyText(groups[1].rx), "FFF.FFFF");
}

// The editor itself is the judge: an edit of the group by its number reaches
// exactly the records listed as editable, and no other.
TEST_P(ReachBothVariants, TheEditorReachesExactlyTheEditableRecords) {
  const DatVariant v = GetParam();
  const Bytes file = MixedFile(v);
  // 910.0000 becomes the digits 91000000 on KPG49D and 09100000 on KPG35D.
  const FieldBytes written = EncodeDigits(DigitString(TuneditSettingsFor(v).digit_order, "910.0000"));
  for (const TuneditGroup& group : TuneditGroups(file, v)) {
    // For a refused group the later replies land on other questions. That does no harm, because
    // the verdict rests on the stored bytes and not on the screen.
    MemoryRunResult run = RunOnMemory(
        MemoryFile{file},
        {std::to_string(group.system), std::to_string(group.group_number), "R", "910", "Q", "0"},
        [&](orv::Run& r) {
          r.file.Open("RADIO.DAT");
          Tunedit(r, v);
          r.file.Close();
        });
    const std::int64_t base = testkit::DatBaseOf(group.system * 200);
    const testkit::FieldBytes rx = testkit::FieldIn(run.bytes, base, group.record, FrequencyField::kRx);
    const bool edited = FieldBytes{rx[0], rx[1], rx[2], rx[3]} == written;
    EXPECT_EQ(edited, group.reach == TuneditReach::kEditable)
        << "system " << group.system << " record " << group.record;
  }
}

TEST_P(ReachBothVariants, ASystemBeyondTheSixteenBitLayoutIsRefused) {
  DatFileBuilder b(GetParam());
  b.System(1, 32716, 1).System(2, 32800, 1);  // the highest that works, and one beyond
  b.GroupNumber(1, 0, 1).GroupNumber(2, 0, 1);
  // Pointer 32716 gives base 32767, the top of a signed 16-bit integer. The second system is still
  // listed, with its own verdict.
  const std::vector<TuneditGroup> groups = TuneditGroups(b.Bytes(), GetParam());
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].reach, TuneditReach::kEditable);
  EXPECT_EQ(groups[1].reach, TuneditReach::kOverflow);
  EXPECT_NE(TuneditReachText(groups[1]).find("Overflow"), std::string::npos);
}

}  // namespace
}  // namespace orv::dat
