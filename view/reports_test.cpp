#include "view/reports.h"

#include <gtest/gtest.h>

#include "testing/csv_reader.h"
#include "testing/view_files.h"
#include "view/conversion_copy.h"

namespace orv::view {
namespace {

using testkit::CsvRow;
using testkit::CsvTable;
using testkit::CsvTables;

FileFacts Facts(const std::string& name, const Bytes& bytes) {
  return {name, bytes, static_cast<std::int64_t>(bytes.size())};
}

ViewModel ModelOf(const std::string& name, const Bytes& bytes) {
  return RecogniseModel(name, bytes).model.value();
}

std::vector<CsvTable> Preview(const std::string& name, const Bytes& bytes) {
  return CsvTables(PreviewReport(ModelOf(name, bytes), Facts(name, bytes), Format::kCsv));
}

// The notes at the end of a table: rows with no entry in them.
std::vector<std::string> Notes(const CsvTable& table) {
  std::vector<std::string> notes;
  for (const CsvRow& row : table) {
    if (row.at("Position").empty()) notes.push_back(row.at("Note"));
  }
  return notes;
}

struct Expected {
  std::string where, before, after, status;
};

void ExpectRows(const CsvTable& table, const std::vector<Expected>& expected, const std::string& what) {
  std::vector<Expected> got;
  for (const CsvRow& row : table) {
    if (row.at("Position").empty()) continue;
    got.push_back({row.at("Where"), row.at("MHz before"), row.at("MHz after"), row.at("Status")});
  }
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].where, expected[i].where) << what;
    EXPECT_EQ(got[i].before, expected[i].before) << what << " " << got[i].where;
    EXPECT_EQ(got[i].after, expected[i].after) << what << " " << got[i].where;
    EXPECT_EQ(got[i].status, expected[i].status) << what << " " << got[i].where;
  }
}

TEST(Preview, EveryStatusOfAnEntry) {
  const std::vector<CsvTable> tk940 = Preview("RADIO.810", testkit::Tk940File());
  ExpectRows(tk940[0],
             {{"list 3 record 0", "851.0000", "902.0000", "moves into band"},
              {"list 3 record 1", "870.1875", "928.1875", "moves outside band"},
              {"list 3 record 2", "870.2000", "870.2000", "stays outside band"},
              {"list 3 record 3", "918.2000", "918.2000", "stays in band"},
              {"list 3 record 4", "-", "870.2000", "moves outside band"}},
             "TK-940");
  EXPECT_EQ(Notes(tk940[0]), std::vector<std::string>{"orvantik would end with: Process Complete"});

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
  EXPECT_EQ(Notes(kpg49d[0]),
            std::vector<std::string>{"orvantik would end with: Proccessing Complete.  4 Chanage(s) made."});
}

TEST(Preview, AFailingConversionShowsWhatItConvertsFirstAndWhereItStops) {
  Bytes bytes = testkit::Tk941File();
  testkit::SetKpg25dList(bytes, 5, 0xE5E9, 1);
  const std::vector<CsvTable> tables = Preview("RADIO.910", bytes);
  ExpectRows(tables[0],
             {{"list 0 record 0", "935.0125", "902.0125", "moves into band"},
              {"list 0 record 1", "939.0000", "926.0000", "moves into band"},
              {"list 0 record 2", "940.0000", "940.0000", "stays outside band"}},
             "TK-941");
  const std::vector<std::string> notes = Notes(tables[0]);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0], "orvantik stops here with the failure report \"Overflow\"");
  EXPECT_EQ(tables[0][3].at("Where"), "list 5 (pointer E5E9)");
  EXPECT_EQ(notes[1],
            "orvantik would stop with the failure report \"Overflow\": only the changes shown above "
            "would be made, the rest of the file would stay as it is.");
}

TEST(Preview, RefusedDatFileAndLengthenedGrid) {
  Bytes cut = testkit::Kpg49dFile();
  cut.resize(cut.size() - 30);
  const std::vector<CsvTable> refused = Preview("RADIO.DAT", cut);
  for (const CsvRow& row : refused[0]) {
    if (!row.at("Position").empty()) {
      EXPECT_EQ(row.at("Status").substr(0, 5), "stays") << row.at("Where");
    }
  }
  EXPECT_EQ(Notes(refused[0]).back(),
            "orvantik would end with: File not supported... (The batch would leave this file as it "
            "is: a system reaches past the end of the file.)");

  const std::vector<CsvTable> grown = Preview("RADIO.F80", testkit::Tk930HdFile());
  EXPECT_EQ(Notes(grown[0]).back(), "The conversion would lengthen the file from 566 to 2308 bytes.");
  EXPECT_EQ(grown[0][0].at("MHz after"), "919.0000");
  EXPECT_EQ(grown[0][3].at("Note"), "past the end of the file");
  EXPECT_TRUE(grown[1].empty());  // no byte outside the entries changes
}

TEST(Diff, EntriesThatDifferBytesOutsideThemAndTheLength) {
  const Bytes before = testkit::Tk941File();
  const ViewModel model = ModelOf("OLD.910", before);
  Bytes after = ConvertCopy(model, "NEW.910", before).after;
  after[199] ^= 0x01;                   // a byte no conversion touches
  after[400] ^= 0x10;
  after[401] ^= 0x10;
  after.insert(after.end(), {1, 2, 3});  // and a longer file
  const std::vector<CsvTable> tables =
      CsvTables(DiffReport(model, Facts("OLD.910", before), Facts("NEW.910", after), Format::kCsv));
  ASSERT_EQ(tables.size(), 2u);
  ExpectRows(tables[0],
             {{"list 0 record 0", "935.0125", "902.0125", "moves into band"},
              {"list 0 record 1", "939.0000", "926.0000", "moves into band"}},
             "diff");
  ASSERT_EQ(tables[1].size(), 3u);
  EXPECT_EQ(tables[1][0].at("From"), "200");
  EXPECT_EQ(tables[1][0].at("To"), "200");
  EXPECT_EQ(tables[1][1].at("From"), "401");
  EXPECT_EQ(tables[1][1].at("To"), "402");
  EXPECT_EQ(tables[1][1].at("Before").size(), 5u);  // two bytes
  EXPECT_EQ(tables[1][2].at("Note"), "NEW.910 is 3 bytes longer than OLD.910 (763 against 760 bytes).");

  const std::string text =
      DiffReport(model, Facts("OLD.910", before), Facts("OLD.910", before), Format::kText);
  EXPECT_NE(text.find("No entry differs.\nNo byte outside the entries differs.\n"), std::string::npos)
      << text;
}

}  // namespace
}  // namespace orv::view
