// What the radio will transmit, as orvantik-view tells it through the built
// binaries: the verdict before the table (its count of moves is the count of
// changes orvantik prints), the warnings marked, the band edges, unused DAT
// groups counted empty, a DAT group as one row with its split, its system's
// kind and the names a KPG49D file keeps, absent systems in one line, and
// --warnings on the largest DAT file.
#include <gtest/gtest.h>

#include <regex>

#include "testing/csv_reader.h"
#include "testing/dat_file.h"
#include "testing/program_runner.h"
#include "testing/workload_files.h"

namespace orv::testkit {
namespace {

using dat::DatVariant;
using dat::FrequencyField;

ProgramRun RunView(const ScratchDir& dir, const std::vector<std::string>& args) {
  return RunBinary(ViewProgramUnderTest(), dir, args);
}

void SetGroup(DatFileBuilder& file, int s, int r, int number, FieldBytes rx, FieldBytes tx) {
  file.GroupNumber(s, r, number).Field(s, r, FrequencyField::kRx, rx).Field(s, r, FrequencyField::kTx, tx);
}

// KPG49D, 10 Hz units. System 1 (conventional, named "System 2" padded with
// 0xFF): a group that moves (named "**TEST**", padded with blanks), the band
// edges before and after, an unused group (all 0xFF, number 255), a group
// that moves onto the edge, one that moves to just inside it. System 2 (trunked): one group that moves, its TX
// staying outside.
Bytes EdgesFile() {
  DatFileBuilder file(DatVariant::kKpg49d);
  file.System(1, 0x0080, 6, 0xFF).SystemName(1, "System 2", 0xFF);
  SetGroup(file, 1, 0, 1, {0x50, 0x12, 0x55, 0x93}, {0x50, 0x12, 0x65, 0x89});  // 935.5125, 896.5125
  file.GroupName(1, 0, "**TEST**");
  SetGroup(file, 1, 1, 2, {0x00, 0x00, 0x20, 0x90}, {0x25, 0x06, 0x20, 0x90});  // 902.0000, 902.00625
  file.GroupName(1, 1, "AB\x07" "CD");  // a control byte: no name shown
  SetGroup(file, 1, 2, 3, {0x75, 0x93, 0x79, 0x92}, {0x00, 0x00, 0x80, 0x92});  // 927.99375, 928.0000
  SetGroup(file, 1, 3, 255, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF});  // unused
  SetGroup(file, 1, 4, 5, {0x00, 0x00, 0x50, 0x93}, {0x00, 0x00, 0x60, 0x89});  // 935.0000, 896.0000
  SetGroup(file, 1, 5, 6, {0x75, 0x93, 0x59, 0x93}, {0x25, 0x06, 0x60, 0x89});  // 935.99375, 896.00625
  file.System(2, 0x01A0, 1, 0x00).SystemName(2, "TRUNK", ' ');
  SetGroup(file, 2, 0, 1, {0x00, 0x00, 0x60, 0x93}, {0x00, 0x00, 0x10, 0x90});  // 936.0000, 901.0000
  return file.Bytes();
}

// The count in "Proccessing Complete.  N Chanage(s) made." of a batch run.
int ConsoleChanges(const ScratchDir& dir, const std::string& name) {
  RunOptions batch;
  batch.input = "\n";
  const ProgramRun run = RunProgram(dir, {name}, batch);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  std::smatch match;
  if (!std::regex_search(run.out, match, std::regex("Complete\\.\\s+(\\d+) Cha"))) {
    ADD_FAILURE() << run.out;
    return -1;
  }
  return std::stoi(match[1]);
}

// The verdict of a preview: the lines between the headline and the table.
std::string VerdictOf(const std::string& preview) {
  const std::size_t start = preview.find('\n') + 1;
  const std::size_t end = preview.find("\nWhat the conversion would change");
  std::string verdict = preview.substr(start, end - start);
  for (char& c : verdict) c = c == '\n' ? ' ' : c;
  return verdict;
}

TEST(ViewVerdict, EdgesEmptyGroupsNamesAndSplitsOfAKpg49dFile) {
  ScratchDir dir;
  dir.Write("EDGES.DAT", EdgesFile());
  const ProgramRun preview = RunView(dir, {"--preview", "EDGES.DAT"});
  ASSERT_EQ(preview.exit_code, 0) << preview.err;
  EXPECT_EQ(VerdictOf(preview.out),
            "7 of 12 frequencies move (6 into 902-928 MHz, 1 to the band edge); 2 are already in "
            "the band; 2 are at the band edge; 1 stays outside the band. Of the frequencies that "
            "move, 1 is in trunked systems (the batch moves them too). The warnings are marked "
            "below.");
  // One row a group, RX and TX side by side, the warnings marked with "!".
  for (const char* row : {
           "system 1 \"System 2\" (conventional):\n",
           "   group 1 \"**TEST**\"  935.5125   927.5125   896.5125   902.5125   -39.0000      -25.0000     moves into band\n",
           "!  group 2             902.0000   902.0000   902.00625  902.00625  +0.00625      +0.00625     RX stays at the band edge, TX stays in band\n",
           "!  group 3             927.99375  927.99375  928.0000   928.0000   +0.00625      +0.00625     RX stays in band, TX stays at the band edge\n",
           "   group 255           empty      empty      empty      empty                                 empty\n",
           "!  group 5             935.0000   927.0000   896.0000   902.0000   -39.0000      -25.0000     RX moves into band, TX moves to the band edge\n",
           "   group 6             935.99375  927.99375  896.00625  902.00625  -39.9875      -25.9875     moves into band\n",
           "system 2 \"TRUNK\" (trunked):\n",
           "!  group 1             936.0000   919.0000   901.0000   901.0000   -35.0000      -18.0000     RX moves into band, TX stays outside band\n",
       }) {
    EXPECT_NE(preview.out.find(row), std::string::npos) << row << "\n" << preview.out;
  }
  EXPECT_NE(preview.out.find("stays outside band: 1,\nempty: 2 (14 entries)."), std::string::npos)
      << preview.out;

  // The CSV: a row per field, the new columns after Status, read back by name.
  const ProgramRun csv = RunView(dir, {"--csv", "--preview", "EDGES.DAT"});
  const std::vector<CsvTable> tables = CsvTables(csv.out);
  ASSERT_EQ(tables.size(), 1u) << csv.out;
  const CsvTable& rows = tables[0];
  ASSERT_EQ(rows.size(), 14u);
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')),
            "File,Model,Where,Position,Before,After,MHz before,MHz after,Status,Warning,"
            "Split before,Split after,System,System name,Group name");
  EXPECT_EQ(rows[0].at("Group name"), "**TEST**");
  EXPECT_EQ(rows[0].at("System name"), "System 2");
  EXPECT_EQ(rows[0].at("System"), "conventional");
  EXPECT_EQ(rows[0].at("Split before"), "-39.0000");
  EXPECT_EQ(rows[1].at("Split after"), "-25.0000");
  EXPECT_EQ(rows[2].at("Group name"), "");
  EXPECT_EQ(rows[2].at("Status"), "stays at the band edge");
  EXPECT_EQ(rows[2].at("Warning"), "warning");
  EXPECT_EQ(rows[3].at("Status"), "stays in band");  // 902.00625: in, no warning
  EXPECT_EQ(rows[3].at("Warning"), "");
  EXPECT_EQ(rows[4].at("Status"), "stays in band");  // 927.99375
  EXPECT_EQ(rows[5].at("Status"), "stays at the band edge");  // 928.0000
  EXPECT_EQ(rows[6].at("Status"), "empty");
  EXPECT_EQ(rows[7].at("Status"), "empty");
  EXPECT_EQ(rows[7].at("Where"), "system 1 record 3 group 255 TX");
  EXPECT_EQ(rows[9].at("Status"), "moves to the band edge");
  EXPECT_EQ(rows[11].at("Status"), "moves into band");  // to 902.00625: inside, no warning
  EXPECT_EQ(rows[12].at("System"), "trunked");
  EXPECT_EQ(rows[12].at("System name"), "TRUNK");
  EXPECT_NE(csv.err.find("7 of 12 frequencies move"), std::string::npos) << csv.err;

  // The plain view: the unused group is empty, the absent systems one line.
  const ProgramRun view = RunView(dir, {"EDGES.DAT"});
  EXPECT_NE(view.out.find("   group 255           empty      empty                empty\n"), std::string::npos)
      << view.out;
  EXPECT_NE(view.out.find("\nsystems 3-32: absent\n"), std::string::npos) << view.out;
  EXPECT_NE(view.out.find("system 1: name \"System 2\", pointer 0080, group count 6, conventional\n"),
            std::string::npos)
      << view.out;
  EXPECT_NE(view.out.find("14 entries (in band: 2, at the band edge: 2, outside band: 8, empty: 2)."),
            std::string::npos)
      << view.out;
  EXPECT_NE(RunView(dir, {"--bytes", "EDGES.DAT"}).out.find("\nsystems 3-32: absent (pointer bytes FF FF)\n"),
            std::string::npos);

  // The verdict's moves are the changes orvantik counts, and the unused group stays as it is.
  EXPECT_EQ(ConsoleChanges(dir, "EDGES.DAT"), 7);
  const Bytes converted = dir.Read("EDGES.DAT");
  const std::int64_t unused = DatFieldByteAt(DatBaseOf(0x0080), 3, FrequencyField::kRx, 1);
  for (std::int64_t at = unused; at < unused + 8; ++at) EXPECT_EQ(converted[at - 1], 0xFF) << at;
}

// A file that moves, and the same file once converted: the verdict says so,
// each time with the number of changes orvantik then prints.
TEST(ViewVerdict, AFileThatMovesThenLooksConverted) {
  DatFileBuilder file(DatVariant::kKpg35d);
  file.System(1, 0x0080, 2, 0xFF);
  SetGroup(file, 1, 0, 1, {0x25, 0x51, 0x35, 0x09}, {0x25, 0x51, 0x96, 0x08});  // 935.5125, 896.5125
  SetGroup(file, 1, 1, 2, {0x00, 0x50, 0x37, 0x09}, {0x00, 0x50, 0x98, 0x08});  // 937.5000, 898.5000
  ScratchDir dir;
  dir.Write("TK481.DAT", file.Bytes());
  EXPECT_EQ(VerdictOf(RunView(dir, {"--preview", "TK481.DAT"}).out),
            "4 of 4 frequencies move (4 into 902-928 MHz).");
  EXPECT_EQ(ConsoleChanges(dir, "TK481.DAT"), 4);
  EXPECT_EQ(VerdictOf(RunView(dir, {"--preview", "TK481.DAT"}).out),
            "Nothing to move: every channel is already in 902-928 MHz (the file looks converted).");
  EXPECT_EQ(ConsoleChanges(dir, "TK481.DAT"), 0);
  // Nothing warns either: --warnings says so in a line of its own, no table.
  const std::string warned = RunView(dir, {"--warnings", "TK481.DAT"}).out;
  EXPECT_NE(warned.find("\nNo row warns (the file is not changed).\nmoves into band: 0"),
            std::string::npos) << warned;
}

// Two systems pointing at one block: the batch changes its bytes once and
// counts each field once, while both systems' channels move. The verdict
// gives both numbers and why, so the count orvantik prints does not look wrong.
TEST(ViewVerdict, SystemsSharingABlockGiveOrvantiksCountToo) {
  for (const DatVariant variant : {DatVariant::kKpg49d, DatVariant::kKpg35d}) {
    DatFileBuilder file(variant);
    file.System(1, 0x0080, 1, 0xFF).System(2, 0x0080, 1, 0xFF);
    if (variant == DatVariant::kKpg49d) {
      SetGroup(file, 1, 0, 1, {0x50, 0x12, 0x55, 0x93}, {0x50, 0x12, 0x65, 0x89});  // 935.5125, 896.5125
    } else {
      SetGroup(file, 1, 0, 1, {0x25, 0x51, 0x35, 0x09}, {0x25, 0x51, 0x96, 0x08});
    }
    ScratchDir dir;
    dir.Write("SHARED.DAT", file.Bytes());
    EXPECT_EQ(VerdictOf(RunView(dir, {"--preview", "SHARED.DAT"}).out),
              "4 of 4 frequencies move (4 into 902-928 MHz). orvantik will count 2 changes, not 4: "
              "some systems of this file share their group records, so one change there moves the "
              "channels of more than one system.");
    EXPECT_EQ(ConsoleChanges(dir, "SHARED.DAT"), 2);
  }
}

// --warnings on the largest KPG49D layout, a few of its fields set to warn:
// the verdict, then only the rows that warn.
TEST(ViewVerdict, WarningsOnlyOnTheLargestDatFile) {
  Bytes big = DatWorst(DatVariant::kKpg49d);
  const std::int64_t base = 201;  // system 1's
  const FieldBytes warns[] = {{0x00, 0x00, 0x10, 0x90}, {0x00, 0x00, 0x60, 0x89},
                              {0x00, 0x00, 0x80, 0x92}};  // 901 stays, 896 to the edge, 928
  for (int r = 0; r < 3; ++r) {
    for (int k = 1; k <= 4; ++k) {
      big[DatFieldByteAt(base, 100 + r, FrequencyField::kTx, k) - 1] = warns[r][k - 1];
    }
  }
  ScratchDir dir;
  dir.Write("BIG49.DAT", big);
  const ProgramRun all = RunView(dir, {"--csv", "--preview", "BIG49.DAT"});
  const ProgramRun warned = RunView(dir, {"--csv", "--warnings", "BIG49.DAT"});
  ASSERT_EQ(warned.exit_code, 0) << warned.err;
  const CsvTable every = CsvTables(all.out).at(0);
  const CsvTable listed = CsvTables(warned.out).at(0);
  ASSERT_EQ(every.size(), 16320u);
  std::vector<CsvRow> warnings;
  for (const CsvRow& row : every) {
    if (row.at("Warning") == "warning") warnings.push_back(row);
  }
  ASSERT_FALSE(warnings.empty());
  EXPECT_EQ(listed, warnings);
  EXPECT_NE(warned.err.find("Only the rows that warn are listed below."), std::string::npos)
      << warned.err.substr(0, 400);
  const ProgramRun text = RunView(dir, {"--warnings", "BIG49.DAT"});
  EXPECT_NE(text.out.find("The rows that warn (the file is not changed):"), std::string::npos);
  EXPECT_EQ(RunView(dir, {"--warnings", "--diff", "BIG49.DAT", "BIG49.DAT"}).exit_code, 2);
}

}  // namespace
}  // namespace orv::testkit
