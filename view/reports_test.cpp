/*
 * Checks the preview, diff, view and converted-copy reports against small radio files that testkit
 * builds in memory. A test recognises a file's model from its name and bytes, runs one report, and
 * then reads the result back the way a user's tools would. CSV output is parsed into rows, and the
 * sentences beside it are searched in notes; text output is searched as one string, in which those
 * sentences stand among the tables. The last test measures the text forms line by line against the
 * width of a terminal.
 */
#include "view/reports.h"

#include <gtest/gtest.h>

#include "testing/workload_files.h"
#include "view/conversion_copy.h"
#include "testing/csv_reader.h"
#include "view/survey.h"
#include "view/table.h"
#include "testing/view_files.h"

namespace orv::view {
namespace {

using testkit::CsvRow;
using testkit::CsvTable;
using testkit::CsvTables;

// The size is taken from the bytes, so the file counts as read whole. A test that wants a longer
// file than it holds raises size afterwards.
FileFacts Facts(const std::string& name, const Bytes& bytes) {
  return {name, bytes, static_cast<std::int64_t>(bytes.size())};
}

// value() throws when no model is recognised, which fails the test at once instead of letting it
// go on with an empty model.
ViewModel ModelOf(const std::string& name, const Bytes& bytes) {
  return RecogniseModel(name, bytes).model.value();
}

// The bytes option stays false, yet tests read the Position, Before and After columns, because a
// CSV table has them either way.
const ReportOptions kCsv{Format::kCsv, false};

Report PreviewCsv(const std::string& name, const Bytes& bytes) {
  return PreviewReport(ModelOf(name, bytes), Facts(name, bytes), kCsv);
}

std::vector<CsvTable> Preview(const std::string& name, const Bytes& bytes) {
  return CsvTables(PreviewCsv(name, bytes).out);
}

// The notes a CSV run writes beside its table, one a line.
std::vector<std::string> Notes(const Report& report) {
  // Splits at newlines and drops them. Text after the last newline would not be returned, so this
  // relies on each note ending with one.
  std::vector<std::string> notes;
  std::size_t start = 0;
  for (std::size_t end; (end = report.notes.find('\n', start)) != std::string::npos; start = end + 1) {
    notes.push_back(report.notes.substr(start, end - start));
  }
  return notes;
}

// Compares whole lines, so a note with one word more or less does not count as found.
bool HasNote(const Report& report, const std::string& note) {
  const std::vector<std::string> notes = Notes(report);
  return std::find(notes.begin(), notes.end(), note) != notes.end();
}

// The fields stand in the order in which the tests list them: Where, MHz before, MHz after,
// Status.
struct Expected {
  std::string where, before, after, status;
};

// Compares the entry rows in order, by four columns only. Stored bytes, positions and file names
// are left to the caller.
void ExpectRows(const CsvTable& table, const std::vector<Expected>& expected, const std::string& what) {
  std::vector<Expected> got;
  for (const CsvRow& row : table) {
    // Rows for stray bytes belong to no entry; a test that expects them checks them by index in
    // the table itself.
    if (row.at("Status") == "outside the entries") continue;
    got.push_back({row.at("Where"), row.at("MHz before"), row.at("MHz after"), row.at("Status")});
  }
  // A wrong count returns here, before the loop could index past the shorter list. It leaves only
  // this helper: the calling test runs on.
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].where, expected[i].where) << what;
    EXPECT_EQ(got[i].before, expected[i].before) << what << " " << got[i].where;
    EXPECT_EQ(got[i].after, expected[i].after) << what << " " << got[i].where;
    EXPECT_EQ(got[i].status, expected[i].status) << what << " " << got[i].where;
  }
}

// The same final frequency can carry two statuses. Record 2 holds 870.2000 before and after and
// stays outside the band, while record 4 arrives at 870.2000 from a value with no MHz reading and
// so moves there. Record 1 ends at 928.1875, just above the upper edge of 928.
TEST(Preview, EveryStatusOfAnEntry) {
  const std::vector<CsvTable> tk940 = Preview("RADIO.810", testkit::Tk940File());
  ExpectRows(tk940[0],
             {{"list 3 record 0", "851.0000", "902.0000", "moves to the band edge"},
              {"list 3 record 1", "870.1875", "928.1875", "moves outside band"},
              {"list 3 record 2", "870.2000", "870.2000", "stays outside band"},
              {"list 3 record 3", "918.2000", "918.2000", "stays in band"},
              {"list 3 record 4", "-", "870.2000", "moves outside band"}},
             "TK-940");
  EXPECT_TRUE(HasNote(PreviewCsv("RADIO.810", testkit::Tk940File()),
                      "orvantik would end with: Process Complete"));

  // Group 31's RX field reads as invalid BCD on both sides and still counts as a move, so the MHz
  // texts alone do not decide the status.
  const std::vector<CsvTable> kpg49d = Preview("RADIO.DAT", testkit::Kpg49dFile());
  ExpectRows(kpg49d[0],
             {{"system 1 record 0 group 11 RX", "935.5125", "927.5125", "moves into band"},
              {"system 1 record 0 group 11 TX", "896.5125", "902.5125", "moves into band"},
              {"system 1 record 1 group 12 RX", "927.5125", "927.5125", "stays in band"},
              {"system 1 record 1 group 12 TX", "901.0000", "901.0000", "stays outside band"},
              {"system 3 record 0 group 31 RX", "invalid BCD", "invalid BCD", "moves outside band"},
              {"system 3 record 0 group 31 TX", "900.0125", "903.0125", "moves into band"}},
             "KPG49D");
  // A code byte that changes alone is shown, but is no move.
  EXPECT_EQ(kpg49d[0][3].at("Before"), "00 00 10 90 code 33");
  EXPECT_EQ(kpg49d[0][3].at("After"), "00 00 10 90 code 32");
  // The 4 agrees with the rows above whose status begins with "moves": both fields of group 11 and
  // both of group 31. Group 12's TX field, where only the code byte changes, is not among them.
  // The sentence is matched letter for letter.
  EXPECT_TRUE(HasNote(PreviewCsv("RADIO.DAT", testkit::Kpg49dFile()),
                      "orvantik would end with: Proccessing Complete.  4 Chanage(s) made."));
}

// List 5 gets a pointer that makes the conversion fail after list 0 is done. The three entries of
// list 0 must still appear with their new values, because the run had already reached them.
TEST(Preview, AFailingConversionShowsWhatItConvertsFirstAndWhereItStops) {
  Bytes bytes = testkit::Tk941File();
  testkit::SetKpg25dList(bytes, 5, 0xE5E9, 1);
  const Report report = PreviewCsv("RADIO.910", bytes);
  const std::vector<CsvTable> tables = CsvTables(report.out);
  ExpectRows(tables[0],
             {{"list 0 record 0", "935.0125", "902.0125", "moves into band"},
              {"list 0 record 1", "939.0000", "926.0000", "moves into band"},
              {"list 0 record 2", "940.0000", "940.0000", "stays outside band"}},
             "TK-941");
  // Indexing notes[2] below needs at least three notes, hence the assertion on the size first.
  const std::vector<std::string> notes = Notes(report);
  ASSERT_GE(notes.size(), 3u);
  EXPECT_EQ(notes[2], "list 5 (pointer E5E9): orvantik stops here with the failure report \"Overflow\"");
  EXPECT_TRUE(HasNote(report,
            "orvantik would stop with the failure report \"Overflow\" and exit code 255: only the "
            "changes shown above would be made, the rest of the file would stay as it is."));
  // The same file must also yield a reason not to write a copy, since the bytes would be only
  // partly converted. Comparing the optional directly makes a missing refusal fail the check
  // rather than throw.
  const ConvertedCopy copy =
      ConvertedCopyOf(ModelOf("RADIO.910", bytes), Facts("RADIO.910", bytes), {}, false);
  EXPECT_EQ(copy.refusal, "the conversion would stop with the failure report \"Overflow\"");
}

// Two cases in which file length decides the outcome: a DAT file cut short, which the batch leaves
// alone, and a grid file whose slots lie beyond its end, which the conversion makes longer.
TEST(Preview, RefusedDatFileAndLengthenedGrid) {
  Bytes cut = testkit::Kpg49dFile();
  // Taking 30 bytes off the end leaves a system reaching past it. No row may then show a move, as
  // the loop below checks.
  cut.resize(cut.size() - 30);
  const Report refused_report = PreviewCsv("RADIO.DAT", cut);
  const std::vector<CsvTable> refused = CsvTables(refused_report.out);
  for (const CsvRow& row : refused[0]) {
    EXPECT_TRUE(row.at("Status").substr(0, 5) == "stays" || row.at("Status") == "empty")
        << row.at("Where");
  }
  EXPECT_TRUE(HasNote(refused_report,
                      "orvantik would end with: File not supported... (The batch would leave this "
                      "file as it is: a system reaches past the end of the file.)"));
  // Only the presence of a refusal is checked here; its wording is covered by the note above.
  EXPECT_TRUE(ConvertedCopyOf(ModelOf("RADIO.DAT", cut), Facts("RADIO.DAT", cut), {}, false).refusal);

  // The entries reach position 2308 in a file of 566 bytes. Both numbers appear twice, once as the
  // growth of the file and once as a warning about its length.
  const Report grown_report = PreviewCsv("RADIO.F80", testkit::Tk930HdFile());
  const CsvTable grown = CsvTables(grown_report.out)[0];
  EXPECT_TRUE(HasNote(grown_report, "The conversion would lengthen the file from 566 to 2308 bytes."));
  EXPECT_TRUE(HasNote(grown_report,
                      "Warning: RADIO.F80 is shorter than its layout expects: 566 bytes, where its "
                      "entries reach position 2308."));
  EXPECT_EQ(grown[0].at("MHz after"), "919.0000");
  // A slot past the end reads 0 and is written back so: empty, not a channel.
  EXPECT_EQ(grown[3].at("MHz before"), "empty");
  EXPECT_EQ(grown[3].at("Status"), "empty");
  EXPECT_EQ(grown.size(), 100u);  // the slots, and no byte outside them changes
}

// Starts from a real conversion and then damages the result, so that one diff holds changed
// entries, stray bytes and extra length. The third entry, 940.0000, is the same in both files and
// must not be listed.
TEST(Diff, EntriesThatDifferBytesOutsideThemAndTheLength) {
  const Bytes before = testkit::Tk941File();
  const ViewModel model = ModelOf("OLD.910", before);
  Bytes after = ConvertCopy(model, "NEW.910", before).after;
  after[199] ^= 0x01;                   // a byte no conversion touches
  // Two neighbouring bytes are changed so that they are reported as one run. Index 400 is position
  // 401, as positions count from 1, which gives "bytes 401-402".
  after[400] ^= 0x10;
  after[401] ^= 0x10;
  after.insert(after.end(), {1, 2, 3});  // and a longer file
  const Report report = DiffReport(model, Facts("OLD.910", before), Facts("NEW.910", after), kCsv);
  const std::vector<CsvTable> tables = CsvTables(report.out);
  ASSERT_EQ(tables.size(), 1u);
  ExpectRows(tables[0],
             {{"list 0 record 0", "935.0125", "902.0125", "moves into band"},
              {"list 0 record 1", "939.0000", "926.0000", "moves into band"}},
             "diff");
  // Two entries and two runs of stray bytes make four rows. The three appended bytes add no row;
  // they are told in the note on the length, 763 against 760.
  ASSERT_EQ(tables[0].size(), 4u);
  EXPECT_EQ(tables[0][0].at("File"), "NEW.910");
  EXPECT_EQ(tables[0][2].at("Where"), "byte 200");
  EXPECT_EQ(tables[0][2].at("Position"), "200");
  EXPECT_EQ(tables[0][2].at("Status"), "outside the entries");
  EXPECT_EQ(tables[0][3].at("Where"), "bytes 401-402");
  // Two hex pairs and the space between them are five characters.
  EXPECT_EQ(tables[0][3].at("Before").size(), 5u);  // two bytes
  EXPECT_TRUE(HasNote(report, "NEW.910 is 3 bytes longer than OLD.910 (763 against 760 bytes)."));

  // A file compared with itself must say in words that nothing differs, rather than print empty
  // tables.
  const std::string text =
      DiffReport(model, Facts("OLD.910", before), Facts("OLD.910", before), {}).out;
  EXPECT_NE(text.find("No entry differs.\nNo byte outside the entries differs.\n"), std::string::npos)
      << text;
}

// An entry that holds no channel is empty, counted apart from those outside
// the band; one that the conversion fills in is a move like any other.
TEST(Preview, EmptyEntries) {
  Bytes tk431 = testkit::Tk431File();  // entry 8 holds code 0000
  const std::vector<CsvTable> kpg16d = Preview("RADIO.900", tk431);
  // Rows count from 0 and the entries of a block from 1, so row 7 is entry 8.
  EXPECT_EQ(kpg16d[0][7].at("Where"), "block 0 entry 8");
  EXPECT_EQ(kpg16d[0][7].at("MHz before"), "empty");
  EXPECT_EQ(kpg16d[0][7].at("Status"), "empty");
  const std::string text = PreviewReport(ModelOf("RADIO.900", tk431), Facts("RADIO.900", tk431), {}).out;
  // The expected text contains the line break that wrapping puts into the summary, so a change of
  // wording earlier in that sentence can break this check.
  EXPECT_NE(text.find("stays outside band: 2,\nempty: 1 (10 entries)."), std::string::npos) << text;
  const std::string view = ViewReport(ModelOf("RADIO.900", tk431), Facts("RADIO.900", tk431), {}).out;
  EXPECT_NE(view.find("block 0 entry 8   empty     empty\n"), std::string::npos) << view;
  // The four counts add up to all entries, 1 + 0 + 8 + 1 = 10, which shows that the empty one is
  // not also counted as outside the band.
  EXPECT_NE(view.find("10 entries (in band: 1, at the band edge: 0, outside band: 8, empty: 1)."), std::string::npos) << view;

  Bytes tk940 = testkit::Tk940File();
  // Unlike the TK-431 entry above, this one is changed by the conversion. It reads as empty
  // before, but its status is that of a move.
  testkit::SetKpg25dRecord(tk940, 692, 0x0000, 0x00);  // TK-940 raises code 0000 too
  const CsvRow filled = Preview("RADIO.810", tk940)[0][4];
  EXPECT_EQ(filled.at("MHz before"), "empty");
  EXPECT_EQ(filled.at("Status"), "moves outside band");

  // Only the TX field is zero here, and it is reported as empty by itself.
  Bytes kpg35d = testkit::Kpg35dFile();  // record 1's TX field is 00 00 00 00
  const std::vector<CsvTable> dat = Preview("RADIO.DAT", kpg35d);
  EXPECT_EQ(dat[0][3].at("Where"), "system 2 record 1 group 6 TX");
  EXPECT_EQ(dat[0][3].at("Before"), "00 00 00 00");
  EXPECT_EQ(dat[0][3].at("Status"), "empty");
}

TEST(Preview, WarningsForEntriesLeavingTheBandAndForTheLength) {
  // An entry taken out of the band: a converted file against one changed since.
  const Bytes original = testkit::Kpg35dFile();
  const ViewModel model = ModelOf("OLD.DAT", original);
  const Bytes converted = ConvertCopy(model, "OLD.DAT", original).after;
  const SurveyEntry rx = SurveyFile(model, converted, static_cast<std::int64_t>(converted.size())).Entries()[0];
  // The edit below replaces one byte of this frequency, so the test stops if the entry does not
  // hold the expected value.
  ASSERT_EQ(MhzText(EntryReading(rx, converted)), "927.5125");
  Bytes changed = converted;
  // The field stores its digits with the last pair first: 25 51 27 09 is 927.5125. Replacing the
  // third byte, 27, by 50 gives 950.5125. The 1 is subtracted because positions count from 1 and
  // the vector from 0.
  changed[static_cast<std::size_t>(rx.bytes.frequency[2] - 1)] = 0x50;  // 950.5125 MHz
  const Report left = DiffReport(model, Facts("NEW.DAT", converted), Facts("NEWER.DAT", changed), kCsv);
  EXPECT_TRUE(HasNote(left, "Warning: 1 entry left 902-928 MHz: was NEW.DAT converted before?"))
      << left.notes;
  // The ordinary direction, original against converted, must give no warning at all.
  const Report fine_diff = DiffReport(model, Facts("OLD.DAT", original), Facts("NEW.DAT", converted), kCsv);
  EXPECT_EQ(fine_diff.notes.find("Warning"), std::string::npos) << fine_diff.notes;

  // The length a TK-431 file has, and a file longer than any layout.
  Bytes short_tk431 = testkit::Tk431File();
  // 96 bytes short of the 4096 that the warning names.
  short_tk431.resize(4000);
  EXPECT_TRUE(HasNote(ViewReport(ModelOf("R.900", short_tk431), Facts("R.900", short_tk431), kCsv),
                      "Warning: R.900 is shorter than its layout expects: 4000 bytes, where a "
                      "TK-431 file has 4096."));
  FileFacts long_tk941 = Facts("R.910", testkit::Tk941File());
  // Only the stated size is raised; the bytes stay as they are. The warning must therefore come
  // from size, not from the number of bytes held.
  long_tk941.size = 100'000;
  const std::string text = ViewReport(ModelOf("R.910", long_tk941.bytes), long_tk941, {}).out;
  EXPECT_NE(text.find("Warning: R.910 is longer than its layout expects: 100000 bytes, where no TK-941\n"
                      "file reaches past position 65536.\n"),
            std::string::npos)
      << text;
  // The unaltered file must not warn, or the checks above would prove little.
  const std::string fine = ViewReport(ModelOf("R.910", testkit::Tk941File()),
                                      Facts("R.910", testkit::Tk941File()), {}).out;
  EXPECT_EQ(fine.find("Warning"), std::string::npos) << fine;
}

// Every line of the default text forms fits an 80-column terminal, on every
// model and on the largest layouts; --bytes adds the stored bytes. A DAT
// group's row holds RX and TX before and after and both splits: it is wider.
TEST(Reports, TextFitsEightyColumns) {
  // Adds the largest layouts to the ordinary files, since long numbers and names are what push a
  // line past the limit.
  std::vector<testkit::ModelFile> files = testkit::EveryModelFile();
  files.push_back({"WORST.900", testkit::Tk431Worst()});
  files.push_back({"WORST.810", testkit::Kpg25dWorst(testkit::Tk940TwoStepCode)});
  files.push_back({"WORST.F80", testkit::Kpg5dGridFile(true, true)});
  files.push_back({"WORST49.DAT", testkit::DatWorst(dat::DatVariant::kKpg49d)});
  files.push_back({"WORST35.DAT", testkit::DatWorst(dat::DatVariant::kKpg35d)});
  for (const testkit::ModelFile& file : files) {
    const ViewModel model = ModelOf(file.name, file.bytes);
    const FileFacts facts = Facts(file.name, file.bytes);
    // Keeps the extension and replaces the rest of the name: WORST.900 becomes CONVERTED.900. The
    // longer name also tests the lines that mention both files.
    const FileFacts converted = Facts("CONVERTED" + file.name.substr(file.name.find('.')),
                                      ConvertCopy(model, file.name, file.bytes).after);
    for (const std::string& text :
         {ViewReport(model, facts, {}).out, PreviewReport(model, facts, {}).out,
          DiffReport(model, facts, converted, {}).out,
          ConvertedCopyOf(model, facts, {}, false).report.out}) {
      std::size_t start = 0;
      for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        // Skips the leading exclamation marks and spaces to find the first cell. A blank line
        // gives npos, which has to be ruled out before compare, as compare throws for a start past
        // the end.
        const std::size_t cells = line.find_first_not_of("! ");
        if ((cells != std::string::npos && line.compare(cells, 6, "group ") == 0) ||
            line.find("RX before") != std::string::npos) {
          continue;
        }
        // The length is counted in bytes without the newline, and exactly kTextWidth is still
        // allowed.
        EXPECT_LE(end - start, kTextWidth) << file.name << ": " << line;
      }
    }
    // With the bytes option on, only the presence of the extra columns is checked, not the width.
    const std::string with_bytes = PreviewReport(model, facts, {Format::kText, true}).out;
    EXPECT_NE(with_bytes.find("Position  Before"), std::string::npos) << file.name;
  }
}

}  // namespace
}  // namespace orv::view
