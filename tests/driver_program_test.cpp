// The run driver through the built binary: file choice, banner, model
// dispatch, the listing step and the failure report.
#include <gtest/gtest.h>

#include <filesystem>

#include "testing/program_runner.h"

namespace orv::testkit {
namespace {

const std::string kNameQuestion = "Enter the full file name saved by the KW radio prg [name.ext]? ";
const std::string kConfirmText =
    "To use this file, Hit Enter or Y to accept or Enter N to pick another.? ";

std::string Screen(const std::string& after_banner) {
  return ClearedBanner() + after_banner;
}

// The leading newline ends a question line that is still open; when no question was asked, it
// shows as an empty line. The address tells apart the steps that failed, so each test names its
// own.
std::string FailureReport(const std::string& text, const std::string& address) {
  return "\n" + text + " in module ORVANTIK at address " + address +
         "\n\nHit any key to return to system\n";
}

// One string can hold several replies, each ended by a newline and read in turn by successive
// questions.
RunOptions Input(std::string text) {
  RunOptions options;
  options.input = std::move(text);
  return options;
}

// A missing file is an ordinary outcome with exit code 0, unlike the failure reports, which exit
// with 255. The empty folder shows that looking for the file did not create it.
TEST(DriverProgram, MissingFileIsReportedInUpperCase) {
  ScratchDir dir;
  ProgramRun run = RunProgram(dir, {"radio.900"});
  EXPECT_EQ(run.out, Screen("File RADIO.900 not found\n"));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(dir.Names().empty());
}

// The presence test comes before the choice by extension: a missing name without extension is
// reported, while an existing one passes and then matches no model.
TEST(DriverProgram, UnknownExtensionEndsSilentlyAfterTheBanner) {
  ScratchDir dir;
  dir.WriteText("radio", "x");
  EXPECT_EQ(RunProgram(dir, {"radio"}).out, Screen(""));
  EXPECT_EQ(RunProgram(dir, {"other"}).out, Screen("File OTHER not found\n"));
  EXPECT_EQ(dir.Read("radio"), Bytes{'x'});
}

// The files hold only three letters of text, yet no complaint about their content appears, since
// the extension alone decides. "OLD.f90" finding "old.F90" shows that case matters neither for the
// file nor for the extension.
TEST(DriverProgram, RetiredModelsAreNamedAndNotOpened) {
  ScratchDir dir;
  dir.WriteText("old.b90", "b90");
  dir.WriteText("old.F90", "f90");
  EXPECT_EQ(RunProgram(dir, {"old.b90"}).out,
            Screen("Processing data file for TK-931..\n"
                   "TK-931 is no longer supported by ORVANTIK. Use MELKASTO.\n"));
  EXPECT_EQ(RunProgram(dir, {"OLD.f90"}).out,
            Screen("Processing data file for TK-931HD..\n"
                   "TK-931HD is no longer supported by ORVANTIK. Use MELKASTO.\n"));
  EXPECT_EQ(dir.Read("old.b90"), (Bytes{'b', '9', '0'}));
}

TEST(DriverProgram, NamesAreFoundWhateverTheirCase) {
  ScratchDir dir;
  dir.WriteText("Old.B90", "x");
  ProgramRun run = RunProgram(dir, {"old.b90"});
  EXPECT_NE(run.out.find("TK-931 is no longer supported"), std::string::npos) << run.out;
}

// With no data file to offer, the run skips the confirmation and goes straight to the name
// question.
TEST(DriverProgram, WithoutDataFilesTheNameIsAskedForAtOnce) {
  ScratchDir dir;
  ProgramRun run = RunProgram(dir, {}, Input("nothing.here\n"));
  EXPECT_EQ(run.out, Screen(kNameQuestion + "nothing.here\nFile NOTHING.HERE not found\n"));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(dir.Names().empty()) << "no listing file may be left behind";
}

TEST(DriverProgram, EmptyNameMatchesAnyOrdinaryFile) {
  ScratchDir dir;
  EXPECT_EQ(RunProgram(dir, {}, Input("\n")).out, Screen(kNameQuestion + "\nFile  not found\n"));
  dir.WriteText("notes.txt", "n");
  EXPECT_EQ(RunProgram(dir, {}, Input("\n")).out, Screen(kNameQuestion + "\n"));
}

// An unquoted comma splits the reply into two values where one is wanted, so the question is
// repeated. The second reply is echoed exactly as typed, but its outer blanks and quotes are
// dropped from the name, while the blank inside the quotes stays.
TEST(DriverProgram, ReplyWithACommaIsAskedAgain) {
  ScratchDir dir;
  ProgramRun run = RunProgram(dir, {}, Input("a,b\n  \"my file.zzz\"  \n"));
  EXPECT_EQ(run.out, Screen(kNameQuestion + "a,b\n\nRedo from start\n" + kNameQuestion +
                            "  \"my file.zzz\"  \nFile MY FILE.ZZZ not found\n"));
}

// This differs from an empty reply, which still has its newline: here the input ends with nothing
// to read, and the run fails with 255 instead of going on with an empty name.
TEST(DriverProgram, EndOfInputAtAQuestionIsAFailure) {
  ScratchDir dir;
  RunOptions options;
  options.input = std::nullopt;
  ProgramRun run = RunProgram(dir, {}, options);
  EXPECT_EQ(run.out, Screen(kNameQuestion + FailureReport("Input past end of file", "0001:0020")));
  EXPECT_EQ(run.exit_code, 255);
}

TEST(DriverProgram, NewestFileOfTheLastMatchingKindIsOffered) {
  struct File {
    std::string name;
    int time;  // modification time: seconds,
    long nanoseconds = 0;  // and nanoseconds within the second
  };
  struct Case {
    std::vector<File> files;
    std::string offered;
  };
  const Case cases[] = {
      {{{"a.dat", 100}, {"b.dat", 300}, {"c.dat", 200}}, "B.DAT"},
      {{{"new.dat", 900}, {"old.900", 100}}, "OLD.900"},
      {{{"x.dat", 900}, {"y.900", 800}, {"z.910", 100}}, "Z.910"},
      {{{"Mixed.900", 100}, {"second.900", 100}}, "SECOND.900"},  // equal times: by name
      {{{"longername.900", 500}, {"short.900", 100}}, "SHORT.900"},  // only 8.3 names are listed
      // Saved within the same second: the later one, though its name sorts first.
      {{{"a.900", 100, 900'000'000}, {"b.900", 100, 100'000'000}}, "A.900"},
      // The last listing is much shorter than the first: none of the first is read.
      {{{"d1.dat", 901}, {"d2.dat", 902}, {"d3.dat", 903}, {"d4.dat", 904}, {"d5.dat", 905},
        {"d6.dat", 906}, {"r.910", 100}},
       "R.910"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    for (const File& file : c.files) {
      dir.WriteText(file.name, "data");
      dir.SetModified(file.name, 1700000000 + file.time, file.nanoseconds);
    }
    ProgramRun run = RunProgram(dir, {}, Input("N\nnone.zzz\n"));
    EXPECT_EQ(run.out, Screen("The latest file used was: " + c.offered + "\n" + kConfirmText +
                              "N\n" + kNameQuestion + "none.zzz\nFile NONE.ZZZ not found\n"))
        << c.offered;
    EXPECT_FALSE(dir.Exists("orvtemp.fil"));
  }
}

TEST(DriverProgram, OnlyASingleLetterNRefusesTheOfferedFile) {
  struct Case {
    std::string reply;
    bool refused;
  };
  const Case cases[] = {{"n", true},  {"N", true},   {"  n  ", true}, {"", false},
                        {"Y", false}, {"y", false},  {"no", false},   {"yes", false}};
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.WriteText("radio.dat", "abc");
    ProgramRun run = RunProgram(dir, {}, Input(c.reply + "\nzz.zzz\n"));
    std::string expected = "The latest file used was: RADIO.DAT\n" + kConfirmText + c.reply + "\n";
    expected += c.refused ? kNameQuestion + "zz.zzz\nFile ZZ.ZZZ not found\n"
                          : "File not supported...\n";
    EXPECT_EQ(run.out, Screen(expected)) << "reply '" << c.reply << "'";
  }
}

// The stale text lists a .910 file that does not exist. Had it been read, STALE.910 would have
// been offered; instead the name question comes at once, and the upper-case leftover is gone too.
TEST(DriverProgram, LeftoverListingFileIsErasedFirst) {
  ScratchDir dir;
  dir.WriteText("ORVTEMP.FIL", "STALE    910\r\nx\r\ny\r\n");
  ProgramRun run = RunProgram(dir, {}, Input("q.q\n"));
  EXPECT_EQ(run.out, Screen(kNameQuestion + "q.q\nFile Q.Q not found\n"));
  EXPECT_TRUE(dir.Names().empty());
}

// A name given as an argument bypasses the listing step, so an existing orvtemp.fil keeps its
// content and a.dat is not offered.
TEST(DriverProgram, NameOnTheCommandLineTouchesNoListingFile) {
  ScratchDir dir;
  dir.WriteText("orvtemp.fil", "keep");
  dir.WriteText("a.dat", "d");
  ProgramRun run = RunProgram(dir, {"zz.zzz"});
  EXPECT_EQ(run.out, Screen("File ZZ.ZZZ not found\n"));
  EXPECT_EQ(dir.Read("orvtemp.fil"), (Bytes{'k', 'e', 'e', 'p'}));
}

// Both names end in .900, a known extension, so the message can only come from the presence test.
TEST(DriverProgram, DirectoriesAndHiddenFilesCountAsMissing) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.PathOf("folder.900"));
  dir.WriteText(".hidden.900", "h");
  EXPECT_EQ(RunProgram(dir, {"folder.900"}).out, Screen("File FOLDER.900 not found\n"));
  EXPECT_EQ(RunProgram(dir, {".hidden.900"}).out, Screen("File .HIDDEN.900 not found\n"));
}

// These names are refused before the presence test, hence a report and not "not found". A comma is
// an error here, while in a typed reply it only repeats the question. In "ab:c.900" two letters
// stand before the colon, so it is no drive prefix.
TEST(DriverProgram, BadFileNamesEndTheRunWithTheReport) {
  for (std::string name : {"a+b.900", "a,b.900", "a;b.900", "a<b.900", "a=b.900", "a>b.900",
                           "a[b.900", "a]b.900", "a|b.900", "a\"b.900", "ab:c.900", "a\tb.900"}) {
    ScratchDir dir;
    ProgramRun run = RunProgram(dir, {name});
    EXPECT_EQ(run.out, Screen(FailureReport("Bad file name", "0001:0010"))) << name;
    EXPECT_EQ(run.exit_code, 255) << name;
    EXPECT_TRUE(dir.Names().empty());
  }
}

// One letter and a colon in front of the name must not be refused as a bad name; the TK-931
// message proves that the file behind the prefix was found.
TEST(DriverProgram, DrivePrefixIsAccepted) {
  ScratchDir dir;
  dir.WriteText("old.b90", "x");
  // Linux ignores the drive; on Windows it is the drive of the current folder
  // (wine puts this machine's "/" on Z:).
  const std::string name = DrivesOtherPrograms() ? "z:old.b90" : "c:old.b90";
  EXPECT_NE(RunProgram(dir, {name}).out.find("TK-931 is no longer"), std::string::npos);
}

TEST(DriverProgram, HelpAndVersionTouchNothing) {
  ScratchDir dir;
  for (std::string flag : {"--help", "-h", "/?"}) {
    ProgramRun run = RunProgram(dir, {flag});
    EXPECT_EQ(run.exit_code, 0);
    // Searching backwards from position 0 can match only at the very start, so this also proves
    // that no banner is printed before the usage text.
    EXPECT_EQ(run.out.rfind("Usage: orvantik", 0), 0u) << run.out;
  }
  ProgramRun version = RunProgram(dir, {"--version"});
  EXPECT_EQ(version.exit_code, 0);
  // The version, then the licence's terms in one line.
  EXPECT_EQ(version.out, std::string("orvantik ") + ORVANTIK_VERSION + "\n" + ORVANTIK_LICENCE_LINE + "\n");
  // The comparison above uses the build's own licence macro and would follow a change to it; this
  // fixed wording would not.
  EXPECT_NE(version.out.find("not sell it or use it for profit. No warranty.\n"), std::string::npos);
  EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
}  // namespace orv::testkit
