/*
 * Runs dir and erase command lines in a scratch directory, then checks the files left there and
 * the listing text handed back. A dir line writes the listing file and keeps its descriptor,
 * ReadListingMadeByThisRun gives out the text once through that descriptor, and an erase line
 * removes the file. The record of the listing is process-wide and outlives a test, so a listing
 * left recorded changes what the next command starts from.
 */
#include "platform/commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include "testing/scratch_dir.h"

namespace orv::platform {
namespace {

using testkit::ScratchDir;

std::string WithoutLastLine(const std::string& text) {
  // The search starts just before the final line feed, so it finds the end of the line before. For
  // "a\r\nb\r\n", six bytes, it starts at 4, finds 2 and three bytes are kept. With a single line,
  // npos + 1 is 0 and nothing is kept. The text must hold at least two bytes.
  std::size_t end = text.rfind('\n', text.size() - 2);
  return text.substr(0, end + 1);
}

TEST(DirCommand, ListsMatchingFilesOldestFirstInDosColumns) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("radio.900", std::string(4096, 'x'));
  dir.SetModified("radio.900", 2026, 12, 23, 7, 56);
  dir.WriteText("Old.900", "12345");
  dir.SetModified("Old.900", 1999, 1, 5, 13, 5);
  // b.900 and A.900 share one time and b.900 is made first, yet A is expected first: creation
  // order must not decide between equal times.
  dir.WriteText("b.900", "");
  dir.SetModified("b.900", 2010, 6, 1, 0, 30);
  dir.WriteText("A.900", "1");
  dir.SetModified("A.900", 2010, 6, 1, 0, 30);
  dir.WriteText("noon.900", std::string(1234567, 'n'));
  dir.SetModified("noon.900", 2011, 2, 3, 12, 0);
  // Not listed: a long extension, a long name, a blank, a hidden file, a
  // directory, another extension.
  for (const char* name : {"x.9000", "longname1.900", "a b.900", ".dot.900", "k.dat"}) {
    dir.WriteText(name, "-");
  }
  mkdir("dir.900", 0755);

  RunCommandLine("dir *.900 /od > orvtemp.fil");
  std::optional<std::string> listing = ReadListingMadeByThisRun("ORVTEMP.FIL");
  ASSERT_TRUE(listing.has_value());
  // Hours 13, 0 and 12 become 1:05p, 12:30a and 12:00p, and the total is 5 + 1 + 0 + 1234567 +
  // 4096 = 1238669.
  EXPECT_EQ(WithoutLastLine(*listing),
            "OLD      900         5 01-05-99  1:05p\r\n"
            "A        900         1 06-01-10 12:30a\r\n"
            "B        900         0 06-01-10 12:30a\r\n"
            "NOON     900   1234567 02-03-11 12:00p\r\n"
            "RADIO    900      4096 12-23-26  7:56a\r\n"
            "        5 file(s)    1238669 bytes\r\n");
  std::string last = listing->substr(WithoutLastLine(*listing).size());
  // Free space differs between machines, so only the shape is checked: blanks and digits fill 23
  // columns and the closing text takes 13, which makes 36.
  EXPECT_TRUE(std::regex_match(last, std::regex(" {1,22}[0-9]+ bytes free\r\n"))) << last;
  EXPECT_EQ(last.size(), 36u);
  // The read gave up the descriptor but not the recorded device and inode, by which the erase
  // still knows the file as the run's own.
  RunCommandLine("erase orvtemp.fil");
}

// A listing written again under the same name holds exactly the second one,
// however much longer the first was.
TEST(DirCommand, AShorterListingLeavesNothingOfTheLongerOneBeforeIt) {
  ScratchDir dir{ScratchDir::kEntered};
  for (const char* name : {"a.900", "b.900", "c.900", "d.900", "e.900", "f.900"}) {
    dir.WriteText(name, std::string(100, 'x'));
  }
  dir.WriteText("r.910", "1");
  RunCommandLine("dir *.900 /od > orvtemp.fil");
  // Six lines of 40 bytes and two closing lines of 36 make 312 bytes. The second listing has 40 +
  // 72 = 112, so 200 old bytes would remain if the file were not cut first.
  const std::size_t longer = dir.ReadText("orvtemp.fil").size();
  RunCommandLine("dir *.910 /od > orvtemp.fil");
  std::optional<std::string> listing = ReadListingMadeByThisRun("orvtemp.fil");
  ASSERT_TRUE(listing.has_value());
  // r.910 carries the time of the test run, so its date and time, 15 bytes from offset 23, are
  // taken from the listing itself.
  EXPECT_EQ(WithoutLastLine(*listing),
            "R        910         1 " + listing->substr(23, 15) + "\r\n"
            "        1 file(s)          1 bytes\r\n");
  EXPECT_EQ(listing->size(), 3 * 38u - 2u) << "bytes of the first listing are left";
  EXPECT_LT(listing->size(), longer);
  EXPECT_EQ(dir.ReadText("orvtemp.fil"), *listing);
  RunCommandLine("erase orvtemp.fil");
}

TEST(DirCommand, ListsAnEmptyMatchAsTheSummaryAlone) {
  ScratchDir dir{ScratchDir::kEntered};
  RunCommandLine("DIR *.dat /OD > orvtemp.fil");
  std::optional<std::string> listing = ReadListingMadeByThisRun("orvtemp.fil");
  ASSERT_TRUE(listing.has_value());
  EXPECT_EQ(listing->substr(0, 36), "        0 file(s)          0 bytes\r\n");
  RunCommandLine("erase orvtemp.fil");
}

TEST(DirCommand, ReplacesOnlyItsOwnListingAndNeverWritesThroughALink) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("r.910", "1");
  dir.WriteText("s.900", "22");
  RunCommandLine("dir *.900 /od > orvtemp.fil");
  RunCommandLine("dir *.910 /od > orvtemp.fil");  // the run's own listing: replaced
  EXPECT_EQ(dir.ReadText("orvtemp.fil").substr(0, 4), "R   ");
  // Forgets the listing, so that the next dir has to make a file anew instead of replacing the
  // text of a known one.
  RunCommandLine("erase orvtemp.fil");

  // A file that another program put under the name is neither emptied nor
  // written: there is no listing.
  dir.WriteText("ORVTEMP.FIL", "not ours\n");
  RunCommandLine("dir *.910 /od > orvtemp.fil");
  EXPECT_EQ(dir.ReadText("ORVTEMP.FIL"), "not ours\n");
  EXPECT_FALSE(dir.Exists("orvtemp.fil"));

  unlink("ORVTEMP.FIL");
  dir.WriteText("precious", "keep");
  // An exclusive create fails on a link whatever it points to, so the target is not opened through
  // it.
  symlink("precious", "orvtemp.fil");
  RunCommandLine("dir *.910 /od > orvtemp.fil");
  EXPECT_EQ(dir.ReadText("precious"), "keep");
  mkfifo("fifo", 0644);
  RunCommandLine("dir *.910 /od > fifo");  // returns, writes nothing
}

TEST(EraseCommand, RemovesOneOrdinaryFileFoundIgnoringCase) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("orvtemp.fil", "x");
  RunCommandLine("erase ORVTEMP.FIL");
  EXPECT_FALSE(dir.Exists("orvtemp.fil"));

  dir.WriteText("target.dat", "t");
  symlink("target.dat", "orvtemp.fil");
  RunCommandLine("erase orvtemp.fil");
  EXPECT_FALSE(dir.Exists("orvtemp.fil"));
  EXPECT_EQ(dir.ReadText("target.dat"), "t");

  mkdir("keep.fil", 0755);
  dir.WriteText(".hidden", "h");
  dir.WriteText("a.900", "a");
  // Refused in turn: a directory, a hidden name, two patterns and a command without a name.
  for (const char* command : {"erase keep.fil", "erase .hidden", "erase *.900", "erase a.90?",
                              "erase"}) {
    RunCommandLine(command);
  }
  EXPECT_TRUE(dir.Exists("keep.fil"));
  EXPECT_TRUE(dir.Exists(".hidden"));
  EXPECT_TRUE(dir.Exists("a.900"));
}

TEST(CommandLine, AnythingElseDoesNothingAndNoShellRuns) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("a.900", "a");
  for (const char* command :
       {"del a.900", "erase a.900 b.900", "erase a.900;touch made", "rm a.900", "touch made",
        "dir *.900 > made", "dir *.900 /od >> made", "dir *.900 /od > made extra",
        "dir *.900 /od | tee made", "dir *.900 /od > ma$(touch made2)de", "erase `touch made`",
        "sh -c 'touch made'", ""}) {
    RunCommandLine(command);
  }
  EXPECT_TRUE(dir.Exists("a.900"));
  // "made" and "made2" would come from a shell or an accepted redirection, "tee" from a pipe taken
  // as a file name, and "ma$(touch" from a listing name cut at its first blank.
  for (const char* name : {"made", "made2", "tee", "ma$(touch"}) {
    EXPECT_FALSE(dir.Exists(name)) << name;
  }
}

TEST(ReadListing, ReadsTheRunsOwnListingThroughItsDescriptorAndErasesNothingElse) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("r.910", "1");
  EXPECT_EQ(ReadListingMadeByThisRun("orvtemp.fil"), std::nullopt) << "no listing made yet";
  RunCommandLine("dir *.910 /od > orvtemp.fil");
  const std::string written = dir.ReadText("orvtemp.fil");
  ASSERT_EQ(written.substr(0, 4), "R   ");
  // Another program renames its own file over the listing.
  dir.WriteText("other", "OTHER    910\r\n");
  ASSERT_EQ(rename("other", "orvtemp.fil"), 0);
  // A wrong name is turned away before the descriptor is moved out, so the read after it still
  // succeeds.
  EXPECT_EQ(ReadListingMadeByThisRun("other.fil"), std::nullopt);
  // The rename took the name away from the listing's inode, but the open descriptor keeps that
  // inode and its text alive.
  EXPECT_EQ(ReadListingMadeByThisRun("ORVTEMP.FIL"), written);
  EXPECT_EQ(ReadListingMadeByThisRun("orvtemp.fil"), std::nullopt) << "closed once read";
  RunCommandLine("erase orvtemp.fil");
  EXPECT_EQ(dir.ReadText("orvtemp.fil"), "OTHER    910\r\n") << "not the run's to erase";

  // The run's listing replaced by another file between two listings: the
  // other file is neither written nor erased, and there is no listing.
  unlink("orvtemp.fil");
  // The erase that removed nothing left the listing recorded. Its name is gone now, so lstat gives
  // ENOENT and a new file is made and recorded.
  RunCommandLine("dir *.910 /od > orvtemp.fil");
  dir.WriteText("other", "keep");
  ASSERT_EQ(rename("other", "orvtemp.fil"), 0);
  RunCommandLine("dir *.910 /od > orvtemp.fil");
  EXPECT_EQ(ReadListingMadeByThisRun("orvtemp.fil"), std::nullopt);
  RunCommandLine("erase orvtemp.fil");
  EXPECT_EQ(dir.ReadText("orvtemp.fil"), "keep");
  unlink("orvtemp.fil");
}

}  // namespace
}  // namespace orv::platform
