/*
 * Runs DOS "dir" and "erase" lines through RunCommandLine inside a scratch folder, then checks the
 * folder and the listing read back. The run's listing is process-wide state: "dir" makes it and
 * keeps it open, reading it closes it, and erasing it forgets it.
 */
#include "platform/commands.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "testing/scratch_dir.h"

namespace orv::platform {
namespace {

using testkit::ScratchDir;

std::string WithoutLastLine(const std::string& text) {
  // The search starts at size - 2 to step over the final newline: "a\r\nb\r\n" has 6 characters,
  // the newline at 2 is found and "a\r\n" returned. With a single line, npos + 1 wraps to 0 and
  // the result is empty.
  std::size_t end = text.rfind('\n', text.size() - 2);
  return text.substr(0, end + 1);
}

// What a Windows "dir" would also show (8.3 short names, hidden and system
// files) stays out of the listing: it holds what the DOS directory search
// finds.
TEST(WindowsDirCommand, ListsMatchingLongNamesOldestFirstInDosColumns) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("radio.900", std::string(4096, 'x'));
  dir.SetModified("radio.900", 2026, 12, 23, 7, 56);
  dir.WriteText("Old.900", "12345");
  // Order comes from the full file time, so 1999 precedes 2026 although the printed years are 99
  // and 26.
  dir.SetModified("Old.900", 1999, 1, 5, 13, 5);
  for (const char* name : {"radio.9001", "longname1.900", "hidden.900", "system.900", "k.dat"}) {
    dir.WriteText(name, "-");
  }
  ASSERT_TRUE(SetFileAttributesW(L"hidden.900", FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesW(L"system.900", FILE_ATTRIBUTE_SYSTEM));
  std::filesystem::create_directory("dir.900");

  RunCommandLine("dir *.900 /od > orvtemp.fil");
  std::optional<std::string> listing = ReadListingMadeByThisRun("ORVTEMP.FIL");
  ASSERT_TRUE(listing.has_value());
  EXPECT_EQ(WithoutLastLine(*listing),
            "OLD      900         5 01-05-99  1:05p\r\n"
            "RADIO    900      4096 12-23-26  7:56a\r\n"
            "        2 file(s)       4101 bytes\r\n");
  // Free space varies between machines, so only this line's shape is checked.
  std::string last = listing->substr(WithoutLastLine(*listing).size());
  EXPECT_TRUE(std::regex_match(last, std::regex(" {1,22}[0-9]+ bytes free\r\n"))) << last;
  RunCommandLine("erase orvtemp.fil");
  EXPECT_FALSE(dir.Exists("orvtemp.fil"));
}

TEST(WindowsEraseCommand, ErasesOneOrdinaryFileAndNeverADevice) {
  ScratchDir dir{ScratchDir::kEntered};
  // Written directly, not by a "dir", so the erase takes the path for a file left by an earlier
  // run.
  dir.WriteText("orvtemp.fil", "x");
  RunCommandLine("erase ORVTEMP.FIL");
  EXPECT_FALSE(dir.Exists("orvtemp.fil"));
  dir.WriteText("a.900", "a");
  dir.WriteText("hidden.fil", "h");
  ASSERT_TRUE(SetFileAttributesW(L"hidden.fil", FILE_ATTRIBUTE_HIDDEN));
  for (const char* command : {"erase nul", "erase *.900", "erase hidden.fil", "erase con.fil"}) {
    RunCommandLine(command);
  }
  EXPECT_TRUE(dir.Exists("a.900"));
  EXPECT_TRUE(dir.Exists("hidden.fil"));
  SetFileAttributesW(L"hidden.fil", FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsDirCommand, NeverListsIntoADeviceOrAFolder) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("r.910", "1");
  std::filesystem::create_directory("sub.fil");
  RunCommandLine("dir *.910 /od > nul");
  RunCommandLine("dir *.910 /od > aux.fil");
  // The folder already holds this name, so creating the listing as a new file fails.
  RunCommandLine("dir *.910 /od > sub.fil");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"r.910", "sub.fil"}));
  EXPECT_EQ(ReadListingMadeByThisRun("nul"), std::nullopt);
  EXPECT_EQ(ReadListingMadeByThisRun("sub.fil"), std::nullopt);
}

}  // namespace
}  // namespace orv::platform
