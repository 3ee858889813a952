// The --help texts, read by someone who never saw the README: they fit an
// 80-column console, and the radio that orvantik's help names for each
// extension of the model table is the one a run on such a file works on.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "testing/model_rows.h"
#include "testing/program_runner.h"
#include "testing/view_files.h"

namespace orv::testkit {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The help line of the table that lists this extension.
std::string TableLine(const std::string& help, const std::string& extension) {
  for (const std::string& line : Lines(help)) {
    if (line.rfind("  .", 0) == 0 && line.find(extension) != std::string::npos) return line;
  }
  return "";
}

// Every row of the model table: a file of each of its forms (the viewer's
// small files; a retired model's file is never opened, so any bytes do).
TEST(HelpProgram, EachExtensionNamesTheRadioThatARunOnSuchAFileWorksOn) {
  const std::string help = RunProgram(ScratchDir(), {"--help"}).out;
  for (const RowForm& row : EveryRowForm()) {
    SCOPED_TRACE(row.Label());
    std::optional<ModelFile> file = ModelFileOf(row);
    if (!row.form) file = ModelFile{"RADIO" + row.extension, Bytes(10, 0)};
    if (!file) {
      ADD_FAILURE() << row.Label() << ": no file in EveryModelFile() (testing/view_files.h)";
      continue;
    }
    const std::string line = TableLine(help, row.extension);
    EXPECT_TRUE(HasWord(line, row.radio)) << "orvantik --help: " << line;
    EXPECT_TRUE(row.package.empty() || HasWord(line, row.package)) << "orvantik --help: " << line;
    ScratchDir dir;
    dir.Write(file->name, file->bytes);
    RunOptions options;
    options.input = "\n";  // the DAT mode question: the batch
    const ProgramRun run = RunProgram(dir, {file->name}, options);
    EXPECT_EQ(run.exit_code, 0) << file->name;
    EXPECT_TRUE(HasWord(run.out, row.run_radio)) << file->name << ": " << run.out;
    // Forms of one extension are told apart by their packages.
    if (row.form && !row.form->package.empty()) {
      EXPECT_TRUE(HasWord(run.out, row.package)) << file->name << ": " << run.out;
    }
  }
}

TEST(HelpProgram, BothHelpTextsFitAnEightyColumnConsole) {
  ScratchDir dir;
  const ProgramRun runs[] = {RunProgram(dir, {"--help"}),
                             RunBinary(ORVANTIK_VIEW_BINARY, dir, {"--help"})};
  for (const ProgramRun& run : runs) {
    ASSERT_EQ(run.exit_code, 0);
    ASSERT_EQ(run.out.rfind("Usage: orvantik", 0), 0u) << run.out;
    for (const std::string& line : Lines(run.out)) EXPECT_LE(line.size(), 79u) << line;
  }
}

// The extensions named in text, from its first occurrence of start on to
// the next occurrence of end: ".900, .910 and .DAT" gives .900 .910 .DAT.
std::vector<std::string> ExtensionsNamed(const std::string& text, const std::string& start,
                                         const std::string& end) {
  const std::size_t from = text.find(start);
  if (from == std::string::npos) return {};
  const std::size_t to = text.find(end, from + start.size());
  const std::string said = text.substr(from, to == std::string::npos ? to : to - from);
  std::vector<std::string> extensions;
  const std::regex extension(R"(\.[0-9A-Z]{3}\b)");
  for (auto it = std::sregex_iterator(said.begin(), said.end(), extension);
       it != std::sregex_iterator(); ++it) {
    extensions.push_back(it->str());
  }
  return extensions;
}

// The text with each run of blanks and line ends as one blank, as it reads.
std::string AsItReads(const std::string& text) {
  std::string read;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank || (!read.empty() && read.back() != ' ')) read += blank ? ' ' : c;
  }
  return read;
}

std::string SourceFile(const std::string& path) {
  std::ifstream in(std::string(ORVANTIK_SOURCE_DIR "/") + path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file whose extension orvantik does not take ends the run silently after
// the banner: the help says so, with the extensions a run takes (from the
// model table, each of them converting a file, as the table above it says)
// and where to learn why; the man page and the README name the same ones.
TEST(HelpProgram, SaysThatAnyOtherExtensionEndsSilentlyAndWhereToLearnWhy) {
  const std::string help = AsItReads(RunProgram(ScratchDir(), {"--help"}).out);
  // The extensions of the model table's converted rows, in its order.
  std::vector<std::string> taken;
  for (const RowForm& row : EveryRowForm()) {
    if (row.form && (taken.empty() || taken.back() != row.extension)) taken.push_back(row.extension);
  }
  EXPECT_EQ(ExtensionsNamed(help, "extensions taken, in any case:", ". "), taken) << help;
  EXPECT_NE(help.find("any other extension is not taken: the run shows its banner and ends "
                      "there, without a word, and changes nothing (exit code 0)"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find("'orvantik-view FILE' says why a file is not taken."), std::string::npos);

  const std::string manual = AsItReads(SourceFile("man/orvantik.1"));
  EXPECT_EQ(ExtensionsNamed(manual, "the extensions taken are", "in any case"), taken)
      << "man/orvantik.1: the extensions taken";
  EXPECT_NE(manual.find(".B orvantik\\-view .I file says why a file is not taken."),
            std::string::npos);
  const std::string readme = AsItReads(SourceFile("README.md"));
  EXPECT_EQ(ExtensionsNamed(readme, "**A file with any other extension** than", "(in any case)"),
            taken)
      << "README.md: the extensions taken";
  EXPECT_NE(readme.find("`orvantik-view FILE` says why a file is not taken."), std::string::npos);
}

// The help ends by saying where to read more: the man page (on Windows the
// manual's text file, which the zip holds beside the program) and the
// viewer's own help.
TEST(HelpProgram, EndsWithWhereToReadMore) {
  const std::vector<std::string> lines = Lines(RunProgram(ScratchDir(), {"--help"}).out);
  ASSERT_GE(lines.size(), 2u);
  const std::string& manual = lines[lines.size() - 2];
  EXPECT_TRUE(manual == "The whole manual: 'man orvantik'." ||
              manual == "The whole manual: orvantik.txt beside orvantik.exe.")
      << manual;
  EXPECT_EQ(lines.back(), "What orvantik-view shows: 'orvantik-view --help'.");
}

}  // namespace
}  // namespace orv::testkit
