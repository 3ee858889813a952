/*
 * Checks that the survey matches what the converter really does. The main test runs both on a file
 * of every model and compares the positions they read, in order. The others check the rows for
 * absent and skipped areas, the place where a failing walk stops, and the refusal of a DAT file
 * that is cut short. The files are built in memory by testkit, and some are altered to provoke a
 * failure.
 */
#include "view/survey.h"

#include <gtest/gtest.h>

#include <set>

#include "driver/driver.h"
#include "testing/converter_run.h"
#include "testing/view_files.h"

namespace orv::view {
namespace {

using testkit::EveryModelFile;
using testkit::ModelFile;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. An unrecognised
// file is reported with its reason, and an empty model is returned.
ViewModel ModelOf(const ModelFile& file) {
  Recognition recognition = RecogniseModel(file.name, file.bytes);
  EXPECT_TRUE(recognition.model) << file.name << ": " << recognition.why_not;
  return recognition.model.value_or(ViewModel{});
}

// The converter's own run, every position it reads and writes recorded (the
// DAT mode question answered with Enter, the batch).
testkit::ConverterRun RecordConversion(const ViewModel& model, Bytes bytes) {
  // The bytes are a copy, so the conversion leaves the caller's file unchanged for the survey
  // comparisons.
  MemoryFile file{std::move(bytes)};
  return testkit::RunConverter(
      file, [&](orv::Run& run, const std::string& name) {
        model.model->routine(run, name);
      },
      {""});
}

// What the converter reads of the entries is, in order, exactly what the
// survey lists; and it writes nothing outside them.
TEST(Survey, ListsTheEntriesTheConverterVisitsInItsOrder) {
  // The survey and the conversion run separately on the same bytes, and neither sees the other's
  // result.
  for (const ModelFile& file : EveryModelFile()) {
    const ViewModel model = ModelOf(file);
    const Survey survey = SurveyFile(model, file.bytes, static_cast<std::int64_t>(file.bytes.size()));
    EXPECT_FALSE(survey.stop) << file.name;
    // Two collections serve two purposes: the set answers whether a position belongs to an entry,
    // and the list keeps order and repeats for the comparison of reads.
    std::set<std::int64_t> entry_positions;
    std::vector<std::int64_t> listed;
    std::vector<std::string> listed_where;  // the entry of each listed position
    for (const SurveyEntry& entry : survey.Entries()) {
      for (std::int64_t p : AllPositions(entry.bytes)) entry_positions.insert(p);
      for (std::int64_t p : ReadOrder(entry.bytes)) {
        listed.push_back(p);
        listed_where.push_back(entry.where);
      }
    }
    const testkit::ConverterRun run = RecordConversion(model, file.bytes);
    EXPECT_FALSE(run.failure) << file.name;
    // Reads of other positions, such as list pointers, are dropped. A second read of an entry's
    // byte is kept and would make the sequences differ.
    std::vector<std::int64_t> read_of_entries;
    for (std::int64_t p : run.reads) {
      if (entry_positions.count(p)) read_of_entries.push_back(p);
    }
    // Used only in the failure message, to name the first entry at which the two sequences part.
    // If one is merely longer, the loop ends at the shorter one's end.
    std::size_t first_difference = 0;
    while (first_difference < listed.size() && first_difference < read_of_entries.size() &&
           listed[first_difference] == read_of_entries[first_difference]) {
      ++first_difference;
    }
    EXPECT_EQ(read_of_entries, listed)
        << file.name << ": the converter's reads differ from the survey's from "
        << (first_difference < listed.size() ? listed_where[first_difference] : "the end")
        << " on; a converter reads every byte of each entry in the order of its EntryBytes (the "
           "frequency bytes, then the flag or code byte, even one its rules ignore), as the "
           "survey lists them";
    // Without any writes the loop below would pass without checking anything.
    EXPECT_FALSE(run.writes.empty()) << file.name;
    for (const auto& [position, value] : run.writes) {
      EXPECT_TRUE(entry_positions.count(position)) << file.name << " writes " << position;
    }
  }
}

// Joins each area's place and text into one line and passes over the entries, so a test can
// compare areas by index.
std::vector<std::string> AreaLines(const Survey& survey) {
  std::vector<std::string> lines;
  for (const auto& row : survey.rows) {
    if (const SurveyArea* area = std::get_if<SurveyArea>(&row)) {
      lines.push_back(area->where + ": " + area->text);
    }
  }
  return lines;
}

TEST(Survey, ShowsAbsentAndSkippedAreas) {
  // The .910 and .900 names are recognised without any bytes, while the DAT file further down is
  // given with its contents.
  const ViewModel tk941 = ModelOf({"R.910", {}});
  const Survey lists = SurveyFile(tk941, testkit::Tk941File(), 760);
  const std::vector<std::string> areas = AreaLines(lists);
  // One line for each of the 32 lists, whether present or absent.
  ASSERT_EQ(areas.size(), 32u);
  // The position is the pointer less 65E8 hex: 6850 - 65E8 = 268 hex, which is 616. In the same
  // way 6900 gives 792 for list 2.
  EXPECT_EQ(areas[0], "list 0: pointer 6850, length 3, from position 616");
  // One FF among the pointer bytes is enough here for a list to be absent. List 2, with length 0,
  // is a different case: it is present but has no entries.
  EXPECT_EQ(areas[1], "list 1: absent (pointer bytes FF 68)");
  EXPECT_EQ(areas[2], "list 2: pointer 6900, length 0, from position 792");
  EXPECT_EQ(areas[31], "list 31: absent (pointer bytes FF FF)");

  const Survey blocks = SurveyFile(ModelOf({"R.900", {}}), testkit::Tk431File(), 4096);
  // Block 1 is the first area told, so block 0, whose entries are listed, has no area line of its
  // own.
  EXPECT_EQ(AreaLines(blocks).front(), "block 1: skipped (lead byte 05)");
  EXPECT_EQ(blocks.Entries().size(), 10u);

  const Bytes dat = testkit::Kpg49dFile();
  const Survey systems = SurveyFile(ModelOf({"R.DAT", dat}), dat, static_cast<std::int64_t>(dat.size()));
  const std::vector<std::string> system_lines = AreaLines(systems);
  EXPECT_EQ(system_lines[0], "system 1: pointer 0100, group count 2, conventional (type FF)");
  EXPECT_EQ(system_lines[1], "system 2: absent (pointer bytes FF FF)");
  EXPECT_EQ(system_lines[2], "system 3: pointer 0200, group count 1, trunked (type 00)");
  const std::vector<SurveyEntry> fields = systems.Entries();
  // Three group records with an RX and a TX field each: two in system 1 and one in system 3. Index
  // 3 is thus the TX field of the second record.
  ASSERT_EQ(fields.size(), 6u);
  EXPECT_EQ(fields[3].where, "system 1 record 1 group 12 TX");
  EXPECT_EQ(StoredText(fields[3], dat), "00 00 10 90 code 33");
  EXPECT_EQ(MhzText(EntryReading(fields[3], dat)), "901.0000");
}

// The survey ends where the converter's run ends with a failure report.
TEST(Survey, StopsWhereTheConversionStops) {
  const ViewModel tk941 = ModelOf({"R.910", {}});
  Bytes overflow = testkit::Tk941File();
  testkit::SetKpg25dList(overflow, 5, 0xE5E9, 1);
  // List 6 gets a usable pointer, so that a survey which went on after the failure would list a
  // fourth entry.
  testkit::SetKpg25dList(overflow, 6, 0x6850, 1);
  const Survey stopped = SurveyFile(tk941, overflow, 760);
  ASSERT_TRUE(stopped.stop);
  EXPECT_EQ(stopped.stop->where, "list 5 (pointer E5E9)");
  EXPECT_EQ(stopped.stop->failure, "Overflow");
  EXPECT_EQ(stopped.Entries().size(), 3u);  // list 6 is never reached
  // The converter itself must fail on the same bytes with the same text, which ties the survey's
  // stop to the real run.
  EXPECT_EQ(RecordConversion(tk941, overflow).failure->text, "Overflow");

  Bytes before_file = testkit::Kpg25dFile(300);
  // The pointer 65E8 gives position 0, and positions start at 1, so the very first read fails.
  testkit::SetKpg25dList(before_file, 0, 0x65E8, 2);  // record 0 at position 0
  const Survey bad = SurveyFile(tk941, before_file, 300);
  ASSERT_TRUE(bad.stop);
  // The stop names the record rather than the list, because the entry is noted before its bytes
  // are read.
  EXPECT_EQ(bad.stop->where, "list 0 record 0 (position 0)");
  EXPECT_EQ(bad.stop->failure, "Bad record number");
  EXPECT_TRUE(bad.Entries().empty());

  testkit::DatFileBuilder big(dat::DatVariant::kKpg35d);
  // System 1 can be placed and yields its two fields, RX and TX; the walk then stops at system 2
  // before any entry of it.
  big.System(1, 0x0100, 1).System(2, 0x7FAB, 1);  // beyond what the KPG35D batch can place
  const Survey dat_stop = SurveyFile(ModelOf({"R.DAT", big.Bytes()}), big.Bytes(),
                                     static_cast<std::int64_t>(big.Bytes().size()));
  ASSERT_TRUE(dat_stop.stop);
  EXPECT_EQ(dat_stop.stop->where, "system 2 (pointer 7FAB)");
  EXPECT_EQ(dat_stop.Entries().size(), 2u);
}

TEST(Survey, TellsWhenTheDatBatchWouldRefuseTheFile) {
  // The cut file has a refusal, which is separate from a stop: it says that the batch would leave
  // the file alone, not that it would fail.
  Bytes cut = testkit::Kpg49dFile();
  cut.resize(cut.size() - 30);
  const ViewModel model = ModelOf({"R.DAT", cut});
  EXPECT_TRUE(SurveyFile(model, cut, static_cast<std::int64_t>(cut.size())).refusal);
  // The uncut file must have no refusal, which shows that the missing 30 bytes cause it.
  const Bytes whole = testkit::Kpg49dFile();
  EXPECT_FALSE(SurveyFile(model, whole, static_cast<std::int64_t>(whole.size())).refusal);
}

}  // namespace
}  // namespace orv::view
