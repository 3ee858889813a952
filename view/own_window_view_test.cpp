/*
 * Runs the own-window view against a folder held in memory, so no test touches a disk. One test
 * drops files and compares each part with what the plain preview command returns; the other lists
 * the folder and compares the text word for word. Both read through FolderFiles, which answers
 * from kFolder.
 */
#include "view/own_window_view.h"

#include <gtest/gtest.h>

#include <map>

#include "testing/view_files.h"

namespace orv::view {
namespace {

// A TK-941 file whose conversion stops with "Overflow" at its sixth list.
testkit::Bytes OverflowingTk941File() {
  testkit::Bytes bytes = testkit::Tk941File();
  // Lists count from zero here, so index 5 is the sixth.
  testkit::SetKpg25dList(bytes, 5, 0xE5E9, 1);
  return bytes;
}

// A KPG49D file cut short: the batch leaves it alone.
testkit::Bytes CutKpg49dFile() {
  testkit::Bytes bytes = testkit::Kpg49dFile();
  bytes.resize(bytes.size() - 30);
  return bytes;
}

// The map iterates in name order, and the expected folder lines below stand in that same order; a
// new file needs its line at its sorted place.
const std::map<std::string, testkit::Bytes> kFolder = {
    {"RADIO.900", testkit::Tk431File()}, {"RADIO.910", testkit::Tk941File()},
    {"OVER.910", OverflowingTk941File()}, {"CUT.DAT", CutKpg49dFile()},
    {"NOTES.TXT", {'h', 'i'}}, {"OLD.B90", testkit::Bytes(100, 0)},
    {"A+B.900", testkit::Tk431File()}};  // a name the DOS rules refuse

// The writer is null, so only commands that write nothing may run with these files. The reader
// ignores the limit it is given and returns the whole file.
ViewFiles FolderFiles() {
  return {[](const std::string& name, std::int64_t) {
            platform::FileHead head;
            const auto found = kFolder.find(name);
            // Tested before the lookup's result, because A+B.900 is in the map and would otherwise
            // be read like the others.
            if (name.find('+') != std::string::npos) {
              head.error = platform::HeadError::kBadName;
              return head;
            }
            if (found == kFolder.end()) {
              head.error = platform::HeadError::kMissing;
              return head;
            }
            head.bytes = found->second;
            head.size = static_cast<std::int64_t>(found->second.size());
            return head;
          },
          nullptr, [](const std::string&, const std::string&) { return false; }};
}

TEST(OwnWindowView, DroppedFilesArePreviewedInTurnAndAnOptionRunsAsTyped) {
  const ViewFiles files = FolderFiles();
  // The missing file stands in the middle to show that a refusal does not keep later files from
  // being previewed.
  const auto parts = OwnWindowView({"RADIO.900", "MISSING.900", "RADIO.910"}, files, {});
  ASSERT_TRUE(parts);
  ASSERT_EQ(parts->size(), 3u);
  EXPECT_EQ((*parts)[0].out, RunViewCommand({"--preview", "RADIO.900"}, files).out);
  EXPECT_EQ((*parts)[1].err, "orvantik-view: File MISSING.900 not found\n");
  // Appended, not added: g++ 12 takes "\n" + a temporary for an overlapping copy.
  const std::string second = RunViewCommand({"--preview", "RADIO.910"}, files).out;
  EXPECT_EQ((*parts)[2].out, std::string(1, '\n').append(second));
  // The first status other than kExitShown wins, so the good preview after the missing file does
  // not hide the refusal.
  EXPECT_EQ(OwnWindowExitStatus(*parts, true), kExitRefused);
  for (const std::vector<std::string>& typed :
       std::vector<std::vector<std::string>>{{"--csv", "RADIO.900"}, {"/?"}, {"-h"}}) {
    // An empty result tells the caller to run the arguments as an ordinary command.
    EXPECT_FALSE(OwnWindowView(typed, files, {})) << typed[0];
  }
}

TEST(OwnWindowView, WithoutFilesTheFolderIsListedWithEachRadioItsVerdictAndHowToPreview) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : kFolder) names.push_back(name);
  const auto parts = OwnWindowView({}, FolderFiles(), names);
  ASSERT_TRUE(parts);
  ASSERT_EQ(parts->size(), 1u);
  const std::string& shown = (*parts)[0].out;
  // Each line as the window shows it: what the radio would transmit, and
  // how a conversion that would stop or be refused ends.
  const std::string lines[] = {
      "  A+B.900: Bad file name\n",  // as its preview says, so that the user renames it
      "  CUT.DAT: TK-x81 (KPG49D). Nothing moves; 1 is already in the band; 3 stay\n"
      "      outside the band. The batch would leave this file as it is: a system\n"
      "      reaches past the end of the file.\n",
      "  OLD.B90: TK-931 files are no longer supported by orvantik\n",
      "  OVER.910: TK-941 (KPG25D). 2 of 3 frequencies move (2 into 902-928 MHz); 1\n"
      "      stays outside the band. The conversion would stop with \"Overflow\".\n",
      "  RADIO.900: TK-431 (KPG16D). 6 of 9 frequencies move (6 into 902-928 MHz); 1\n"
      "      is already in the band; 2 stay outside the band.\n",
      "  RADIO.910: TK-941 (KPG25D). 2 of 3 frequencies move (2 into 902-928 MHz); 1\n"
      "      stays outside the band.\n"};
  std::string listed;
  for (const std::string& line : lines) listed += line;
  // The ":\n" in front and the closing hint behind pin both ends, so an extra or missing line in
  // the list fails too.
  EXPECT_NE(shown.find(":\n" + listed + "\nTo see every channel"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("NOTES"), std::string::npos) << shown;
  // Checks each line's length: 2 columns of indent with 77 of text, or 6 with 73, both come to 79,
  // one short of the window's 80.
  for (std::size_t at = 0, end; (end = shown.find('\n', at)) != std::string::npos; at = end + 1) {
    EXPECT_LE(end - at, 79u) << shown.substr(at, end - at);
  }
  // rfind from position 0 can match only at the start, so this asks whether the text begins with
  // that sentence.
  EXPECT_EQ(OwnWindowView({}, FolderFiles(), {"NOTES.TXT"})->at(0).out.rfind(
                "No radio data file is in this folder.\n", 0),
            0u);
}

}  // namespace
}  // namespace orv::view
