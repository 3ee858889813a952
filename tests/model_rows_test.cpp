// Every row of the model table reaches everything a user reads about the
// radios and everything the tests run: a sample, a file for the viewer's
// tests, a fuzz target, the README and the Windows README, both manuals,
// the notes on the data files (the moves in MHz among them) and on the
// viewer, and the Debian package's description. A failure names the row
// and the piece it lacks, so a new radio needs its converter, its row, and
// what fails here. (The page lists the radios from the table itself;
// tests/web/page_test.py checks that list row by row.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "convert900/kpg16d_survey.h"
#include "fuzz/fuzzed_batches.h"
#include "testing/model_rows.h"
#include "testing/view_files.h"

namespace orv::testkit {
namespace {

const std::filesystem::path kSource = ORVANTIK_SOURCE_DIR;

std::string SourceText(const std::string& path) {
  std::ifstream in(kSource / path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A line of a Markdown table that names the extension (`.900`), the radio
// and its package.
bool InTable(const std::string& path, const RowForm& row) {
  for (const std::string& line : Lines(SourceText(path))) {
    if (line.rfind("|", 0) == 0 && line.find("`" + row.extension + "`") != std::string::npos &&
        HasWord(line, row.radio) && (row.package.empty() || HasWord(line, row.package))) {
      return true;
    }
  }
  return false;
}

// The heading of a table in docs/data-files.md's moves in MHz ("### TK-431
// (`.900`, KPG16D)"), naming the extension, the radio and its package.
bool InMovesInMhz(const RowForm& row) {
  bool inside = false;
  for (const std::string& line : Lines(SourceText("docs/data-files.md"))) {
    if (line.rfind("## ", 0) == 0) inside = line == "## What moves where, in MHz";
    if (inside && line.rfind("### ", 0) == 0 && line.find("`" + row.extension + "`") != std::string::npos &&
        HasWord(line, row.radio) && HasWord(line, row.package)) {
      return true;
    }
  }
  return false;
}

// The table of readings of docs/orvantik-view.md: a line that names the
// package with the radio, or with the extension where one holds several
// packages ("KPG49D, KPG35D (DAT)").
bool InReadings(const RowForm& row) {
  for (const std::string& line : Lines(SourceText("docs/orvantik-view.md"))) {
    if (line.rfind("|", 0) == 0 && HasWord(line, row.package) &&
        (HasWord(line, row.radio) || HasWord(line, row.extension.substr(1)))) {
      return true;
    }
  }
  return false;
}

// A manual's list of extensions: a bold line naming the extension (".B .900"),
// with the radio on it or on the two lines after it.
bool InManual(const std::string& path, const RowForm& row) {
  std::vector<std::string> lines = Lines(SourceText(path));
  for (std::string& line : lines) {
    for (std::size_t at = line.find("\\-"); at != std::string::npos; at = line.find("\\-", at)) {
      line.erase(at, 1);
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(".B", 0) != 0 && lines[i].rfind(".RB", 0) != 0) continue;
    if (!HasWord(lines[i], row.extension)) continue;
    std::string near = lines[i];
    for (std::size_t j = i + 1; j < lines.size() && j <= i + 2; ++j) near += " " + lines[j];
    if (HasWord(near, row.radio)) return true;
  }
  return false;
}

// The Windows README's list of radios: an indented line naming the radio,
// its package and the extension ("    TK-431    KPG16D   .900"); for a
// retired model, the extension named anywhere.
bool InWindowsReadme(const RowForm& row) {
  const std::string text = SourceText("docs/windows-readme.txt");
  if (!row.form) return HasWord(text, row.extension);
  for (const std::string& line : Lines(text)) {
    if (line.rfind("    ", 0) == 0 && HasWord(line, row.radio) && HasWord(line, row.package) &&
        HasWord(line, row.extension)) {
      return true;
    }
  }
  return false;
}

// The long description of the Debian package, as cmake/Install.cmake sets it.
std::string DebianDescription() {
  const std::string text = SourceText("cmake/Install.cmake");
  const std::string start = "set(CPACK_PACKAGE_DESCRIPTION\n\"";
  const std::size_t from = text.find(start);
  if (from == std::string::npos) return "";
  const std::size_t begin = from + start.size();
  std::string description = text.substr(begin, text.find("\")", begin) - begin);
  for (char& c : description) c = c == '\n' ? ' ' : c;
  return description;
}

// The files of samples/ that hold a radio's data (not its README, nor the
// source that writes them).
std::vector<std::string> SampleNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kSource / "samples")) {
    const std::string name = entry.path().filename().string();
    if (name != "README" && entry.path().extension() != ".cpp") names.push_back(name);
  }
  return names;
}

Bytes SampleBytes(const std::string& name) {
  const std::string text = SourceText("samples/" + name);
  return Bytes(text.begin(), text.end());
}

bool HasSample(const RowForm& row) {
  for (const std::string& name : SampleNames()) {
    if (IsFileOf(row, name, SampleBytes(name))) return true;
  }
  return false;
}

enum class Rows { kConverted, kRetired, kEvery };

struct Piece {
  Rows rows;             // the rows that need it
  const char* missing;   // what a failure says the row lacks
  bool (*holds)(const RowForm& row);
};

const Piece kPieces[] = {
    {Rows::kConverted, "no sample in samples/ (samples/make_samples.cpp writes them)", HasSample},
    {Rows::kConverted, "no file in EveryModelFile() (testing/view_files.h)",
     [](const RowForm& row) { return ModelFileOf(row).has_value(); }},
    {Rows::kConverted, "no row in README.md's radio table",
     [](const RowForm& row) { return InTable("README.md", row); }},
    {Rows::kRetired, "not named in README.md with the models no longer supported",
     [](const RowForm& row) {
       const std::string readme = SourceText("README.md");
       return readme.find("`" + row.extension + "`") != std::string::npos && HasWord(readme, row.radio);
     }},
    {Rows::kEvery, "no entry in man/orvantik.1's list of extensions",
     [](const RowForm& row) { return InManual("man/orvantik.1", row); }},
    {Rows::kConverted, "no entry in man/orvantik-view.1's list of extensions",
     [](const RowForm& row) { return InManual("man/orvantik-view.1", row); }},
    {Rows::kEvery, "no row in docs/data-files.md's table of extensions",
     [](const RowForm& row) { return InTable("docs/data-files.md", row); }},
    {Rows::kConverted,
     "no table of its moves in docs/data-files.md's \"What moves where, in MHz\" (worked out from "
     "its rules in tests/moves_doc_program_test.cpp)",
     InMovesInMhz},
    {Rows::kConverted, "not named in docs/orvantik-view.md's table of readings", InReadings},
    {Rows::kEvery, "not in the Windows README's list of radios (docs/windows-readme.txt)",
     InWindowsReadme},
    {Rows::kConverted,
     "no fuzz target runs its converter (fuzz/fuzzed_batches.cpp, with a model of its rules in "
     "fuzz/model_*.cpp)",
     [](const RowForm& row) {
       for (const fuzz::FuzzedBatch& batch : fuzz::FuzzedBatches()) {
         if (batch.routine == row.model->routine) return true;
       }
       return false;
     }},
    {Rows::kConverted, "not named in the Debian package's description (cmake/Install.cmake)",
     [](const RowForm& row) { return HasWord(DebianDescription(), row.radio); }},
};

// "ROW: what it lacks", for each row and each piece it lacks.
std::vector<std::string> MissingPieces(const std::vector<RowForm>& rows) {
  std::vector<std::string> missing;
  for (const RowForm& row : rows) {
    for (const Piece& piece : kPieces) {
      const bool needed = piece.rows == Rows::kEvery || (piece.rows == Rows::kRetired) == !row.form;
      if (needed && !piece.holds(row)) missing.push_back(row.Label() + ": " + piece.missing);
    }
  }
  return missing;
}

TEST(ModelRows, EveryRowHasWhatAUserReadsAndWhatTheTestsRun) {
  for (const std::string& missing : MissingPieces(EveryRowForm())) ADD_FAILURE() << missing;
}

// The checks above can fail: a made-up converted row and a made-up retired
// row lack every piece that they need.
TEST(ModelRows, AMadeUpRowIsToldWhatItLacks) {
  const std::vector<Model> made_up = {
      {"ZZ9", ModelCode::kNone, "TK-999", "KPG99D", "made up", nullptr, OneForm(kKpg16dForm)},
      {"ZZ8", ModelCode::kNone, "TK-998", "", "made up", nullptr, {}}};
  std::vector<std::string> expected;
  for (const Piece& piece : kPieces) {
    if (piece.rows != Rows::kRetired) expected.push_back(std::string(".ZZ9 TK-999 (KPG99D): ") + piece.missing);
  }
  for (const Piece& piece : kPieces) {
    if (piece.rows != Rows::kConverted) expected.push_back(std::string(".ZZ8 TK-998: ") + piece.missing);
  }
  EXPECT_EQ(MissingPieces(EveryRowForm(made_up)), expected);
}

TEST(ModelRows, EverySampleIsOfARow) {
  const std::vector<RowForm> rows = EveryRowForm();
  for (const std::string& name : SampleNames()) {
    const Bytes bytes = SampleBytes(name);
    bool taken = false;
    for (const RowForm& row : rows) taken = taken || (row.form && IsFileOf(row, name, bytes));
    EXPECT_TRUE(taken) << "samples/" << name << ": no row of the model table takes it";
  }
}

}  // namespace
}  // namespace orv::testkit
