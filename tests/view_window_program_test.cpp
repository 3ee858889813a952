// orvantik-view in a console window of its own, as a Windows user meets it
// who drops data files on orvantik-view.exe or double-clicks it: each dropped
// file's preview, or the data files of the folder, and then one key wait.
// Wine's console on a pseudo-terminal is such a window (no Windows shell
// shares it); with the Linux program, a terminal belongs to the shell and
// nothing changes.
#include <gtest/gtest.h>

#include "testing/program_runner.h"
#include "testing/view_files.h"

namespace orv::testkit {
namespace {

std::string WithoutCarriageReturns(std::string text) {
  std::string plain;
  for (char c : text) {
    if (c != '\r') plain += c;
  }
  return plain;
}

// The run on the terminal: its screen (without the key wait's line) and
// whether it waited for the key.
struct WindowRun {
  std::string screen;
  int exit_code;
  bool waited;
};

WindowRun RunInAWindow(const ScratchDir& dir, const std::vector<std::string>& args) {
  PtySession session(dir, args, {}, "", ORVANTIK_VIEW_BINARY);
  const int exit_code = session.WaitExit(std::chrono::seconds(20));
  return {WithoutCarriageReturns(session.Output()), exit_code, session.WaitedForAKeyAtTheEnd()};
}

std::string Shown(const ScratchDir& dir, const std::vector<std::string>& args) {
  const ProgramRun run = RunBinary(ViewProgramUnderTest(), dir, args);
  return run.out + run.err;
}

TEST(ViewWindowProgram, DroppedFilesArePreviewedInTurnAndTheWindowWaitsForOneKey) {
  ScratchDir dir;
  dir.Write("RADIO.900", Tk431File());
  dir.Write("RADIO.910", Tk941File());
  const std::vector<std::vector<std::string>> drops = {{"RADIO.900"}, {"RADIO.900", "RADIO.910"}};
  for (const std::vector<std::string>& dropped : drops) {
    SCOPED_TRACE(std::to_string(dropped.size()) + " files");
    const WindowRun run = RunInAWindow(dir, dropped);
    EXPECT_EQ(run.waited, DrivesOtherPrograms());
    if (!DrivesOtherPrograms()) {
      // From a terminal: the command as typed (the plain view, or too many files).
      EXPECT_EQ(run.exit_code, dropped.size() == 1 ? 0 : 2);
      EXPECT_EQ(run.screen, Shown(dir, dropped));
      continue;
    }
    EXPECT_EQ(run.exit_code, 0);
    std::string previews;
    for (const std::string& name : dropped) {
      if (!previews.empty()) previews += "\n";
      previews += Shown(dir, {"--preview", name});
    }
    EXPECT_EQ(run.screen, previews);
    // Each preview opens with what the radio would transmit.
    EXPECT_EQ(run.screen.rfind("RADIO.900: TK-431 file (KPG16D), 4096 bytes.\n"
                               "6 of 9 frequencies move",
                               0),
              0u)
        << run.screen;
  }
  EXPECT_EQ(dir.Read("RADIO.900"), Tk431File());
}

TEST(ViewWindowProgram, ADoubleClickListsTheDataFilesOfTheFolderAndHowToPreviewOne) {
  ScratchDir dir;
  dir.Write("RADIO.900", Tk431File());
  dir.Write("TKX81.DAT", Kpg49dFile());
  dir.Write("NOTES.TXT", Bytes{'h', 'i'});
  dir.Write("OLD.B90", Bytes(100, 0));
  const WindowRun run = RunInAWindow(dir, {});
  EXPECT_EQ(run.waited, DrivesOtherPrograms());
  if (!DrivesOtherPrograms()) {
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.screen, Shown(dir, {}));
    return;
  }
  EXPECT_EQ(run.exit_code, 0);
  // Each data file with its radio and what the radio would transmit.
  EXPECT_NE(run.screen.find(
                "  OLD.B90: TK-931 files are no longer supported by orvantik\n"
                "  RADIO.900: TK-431 (KPG16D). 6 of 9 frequencies move (6 into 902-928 MHz); 1\n"
                "      is already in the band; 2 stay outside the band.\n"),
            std::string::npos)
      << run.screen;
  EXPECT_NE(run.screen.find("  TKX81.DAT: TK-x81 (KPG49D). 4 of 6 frequencies move"),
            std::string::npos)
      << run.screen;
  EXPECT_EQ(run.screen.find("NOTES.TXT"), std::string::npos) << run.screen;
  EXPECT_NE(run.screen.find("drop the file\non orvantik-view.exe"), std::string::npos)
      << run.screen;

  ScratchDir empty;
  const WindowRun nothing = RunInAWindow(empty, {});
  EXPECT_TRUE(nothing.waited);
  EXPECT_EQ(nothing.screen.rfind("No radio data file is in this folder.\n", 0), 0u)
      << nothing.screen;
}

// From a Command Prompt, which keeps its console after the program, both
// programs run as typed: a named file gets orvantik-view's plain listing,
// not the preview a dropped file gets, and neither waits for a key.
TEST(ViewWindowProgram, FromACommandPromptBothProgramsRunAsTypedWithoutAKeyWait) {
  const std::string view = ViewProgramFromAPrompt();
  const std::string convert = ProgramFromAPrompt();
  if (view.empty() || convert.empty()) {
    GTEST_SKIP() << "the programs under test are named without a prompt to start them from";
  }
  ScratchDir dir;
  dir.Write("RADIO.900", Tk431File());
  PtySession listing(dir, {"RADIO.900"}, {}, "", view);
  EXPECT_EQ(listing.WaitExit(std::chrono::seconds(20)), 0);
  EXPECT_FALSE(listing.WaitedForAKeyAtTheEnd());
  const std::string screen = WithoutCarriageReturns(listing.Output());
  EXPECT_NE(screen.find(Shown(dir, {"RADIO.900"})), std::string::npos) << screen;
  EXPECT_EQ(screen.find("What the conversion would change"), std::string::npos) << screen;

  PtySession run(dir, {"RADIO.900"}, {}, "", convert);
  EXPECT_EQ(run.WaitExit(std::chrono::seconds(20)), 0);
  EXPECT_FALSE(run.WaitedForAKeyAtTheEnd());
  EXPECT_NE(run.Output().find("Process Complete"), std::string::npos) << run.Output();
  EXPECT_NE(dir.Read("RADIO.900"), Tk431File()) << "not converted";
}

}  // namespace
}  // namespace orv::testkit
