// The --help texts, read by someone who never saw the README: they fit an
// 80-column console, and the radio that orvantik's help names for each
// extension is the one a run on such a file works on.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "testing/dat_file.h"
#include "testing/kpg16d_file.h"
#include "testing/kpg25d_file.h"
#include "testing/kpg5d_file.h"
#include "testing/program_runner.h"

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

// True when the text holds the word and no letter or digit follows it (TK-930, not TK-930HD).
bool HasWord(const std::string& text, const std::string& word) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if (end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end]))) return true;
  }
  return false;
}

TEST(HelpProgram, EachExtensionNamesTheRadioThatARunOnSuchAFileWorksOn) {
  const std::string help = RunProgram(ScratchDir(), {"--help"}).out;
  struct Case {
    std::string file;
    Bytes bytes;
    std::string input;  // the reply to a question the run asks
    std::string radio;  // in the help line and in what the run prints
  };
  const std::vector<Case> cases = {
      {"radio.900", Kpg16dFile(), "", "TK-431"},
      {"radio.910", Kpg25dFile(800), "", "TK-941"},
      {"radio.810", Kpg25dFile(800), "", "TK-940"},
      {"radio.b80", Kpg5dFile(2500), "", "TK-930"},
      {"radio.f80", Kpg5dFile(2500), "", "TK-930HD"},
      {"radio.dat", DatFileBuilder(dat::DatVariant::kKpg49d).Bytes(), "\n", "KPG49D"},
      {"radio.dat", DatFileBuilder(dat::DatVariant::kKpg35d).Bytes(), "\n", "KPG35D"},
      {"radio.b90", Bytes(10, 0), "", "TK-931"},
      {"radio.f90", Bytes(10, 0), "", "TK-931HD"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.Write(c.file, c.bytes);
    std::string extension = c.file.substr(c.file.find('.'));
    for (char& ch : extension) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::string line = TableLine(help, extension);
    EXPECT_TRUE(HasWord(line, c.radio)) << c.file << ": " << line;
    RunOptions options;
    options.input = c.input;
    const ProgramRun run = RunProgram(dir, {c.file}, options);
    EXPECT_EQ(run.exit_code, 0) << c.file;
    EXPECT_TRUE(HasWord(run.out, c.radio)) << c.file << ": " << run.out;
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
  const std::vector<std::string> taken = {".900", ".910", ".DAT", ".B80", ".F80", ".810"};
  EXPECT_EQ(ExtensionsNamed(help, "extensions taken, in any case:", ". "), taken) << help;
  EXPECT_NE(help.find("any other extension is not taken: the run shows its banner and ends "
                      "there, without a word, and changes nothing (exit code 0)"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find("'orvantik-view FILE' says why a file is not taken."), std::string::npos);

  const std::string manual = AsItReads(SourceFile("man/orvantik.1"));
  EXPECT_EQ(ExtensionsNamed(manual, "the extensions taken are", "in any case"), taken);
  EXPECT_NE(manual.find(".B orvantik\\-view .I file says why a file is not taken."),
            std::string::npos);
  const std::string readme = AsItReads(SourceFile("README.md"));
  EXPECT_EQ(ExtensionsNamed(readme, "**A file with any other extension** than", "(in any case)"),
            taken);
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
