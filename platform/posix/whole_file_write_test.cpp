/*
 * Runs WriteWholeFile and SameExistingFile on real files in a scratch directory that each test
 * enters, so relative names land there. A write is judged by the error it returns, by the bytes
 * then found under the name, and by a full listing of the directory, which would show a leftover
 * temporary file.
 */
#include "platform/whole_file_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "testing/scratch_dir.h"

namespace orv::platform {
namespace {

using testkit::ScratchDir;

std::vector<std::uint8_t> BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Sorted because directory_iterator gives entries in no set order. Names that begin with a dot are
// listed too, so a leftover .orvtmp file would make a comparison fail.
std::vector<std::string> Names(const std::string& folder = ".") {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WholeFileWrite, WritesANewFileWholeAndRefusesAnExistingOneUnlessToldToReplace) {
  ScratchDir dir{ScratchDir::kEntered};
  ASSERT_EQ(WriteWholeFile("copy.900", BytesOf("abc"), false).error, WholeWriteError::kNone);
  EXPECT_EQ(dir.ReadText("copy.900"), "abc");
  EXPECT_EQ(Names(), std::vector<std::string>{"copy.900"});  // no temporary file left

  // Refused: the old file stays as it was.
  EXPECT_EQ(WriteWholeFile("copy.900", BytesOf("new"), false).error, WholeWriteError::kExists);
  EXPECT_EQ(dir.ReadText("copy.900"), "abc");
  ASSERT_EQ(symlink("nowhere", "dangling.900"), 0);
  // A link, even one that leads nowhere, is never written through nor replaced.
  for (bool replace : {false, true}) {
    // The name is looked up without following the link, and its kind is tested before replace is,
    // so both rounds give kNotRegular, not kExists.
    const WholeWriteResult link = WriteWholeFile("dangling.900", BytesOf("x"), replace);
    EXPECT_EQ(link.error, WholeWriteError::kNotRegular);
    EXPECT_EQ(link.reason, "a symbolic link");
  }
  EXPECT_FALSE(dir.Exists("nowhere"));

  ASSERT_EQ(WriteWholeFile("copy.900", BytesOf("longer bytes"), true).error, WholeWriteError::kNone);
  EXPECT_EQ(dir.ReadText("copy.900"), "longer bytes");
  // Splits at the last slash into folder "." and name "copy.900"; an empty vector leaves a file of
  // zero bytes.
  ASSERT_EQ(WriteWholeFile("./copy.900", {}, true).error, WholeWriteError::kNone);
  EXPECT_EQ(dir.ReadText("copy.900"), "");

  ASSERT_EQ(mkdir("sub", 0755), 0);
  ASSERT_EQ(WriteWholeFile(dir.path() + "/sub/deep.910", BytesOf("d"), false).error,
            WholeWriteError::kNone);
  EXPECT_EQ(dir.ReadText("sub/deep.910"), "d");
  EXPECT_EQ(Names(), (std::vector<std::string>{"copy.900", "dangling.900", "sub"}));
  EXPECT_EQ(Names("sub"), std::vector<std::string>{"deep.910"});
}

TEST(WholeFileWrite, FailuresLeaveNothingBehind) {
  ScratchDir dir{ScratchDir::kEntered};
  ASSERT_EQ(mkdir("folder.900", 0755), 0);
  ASSERT_EQ(mkfifo("fifo.900", 0644), 0);
  // The last part of a path is judged before its folder is opened: "sub/" leaves an empty name, so
  // it does not matter that sub is missing here.
  const struct {
    std::string path;
    bool replace;
    WholeWriteError error;
  } cases[] = {
      {"", false, WholeWriteError::kNotAFileName},
      {"sub/", false, WholeWriteError::kNotAFileName},
      {"missing/copy.900", false, WholeWriteError::kNoFolder},
      {"folder.900/..", true, WholeWriteError::kNotAFileName},
      {"folder.900", false, WholeWriteError::kNotRegular},
      {"folder.900", true, WholeWriteError::kNotRegular},  // a folder is never replaced
      {"fifo.900", true, WholeWriteError::kNotRegular},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WriteWholeFile(c.path, BytesOf("abc"), c.replace).error, c.error) << c.path;
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"fifo.900", "folder.900"}));
  EXPECT_TRUE(Names("folder.900").empty());

  if (geteuid() != 0) {  // root writes into a read-only folder anyway
    // Mode 0555 still lets the folder be opened for reading, so the failure comes when the
    // temporary file is created in it, and EACCES becomes kNoAccess.
    ASSERT_EQ(chmod("folder.900", 0555), 0);
    const WholeWriteResult refused = WriteWholeFile("folder.900/copy.900", BytesOf("abc"), false);
    EXPECT_EQ(refused.error, WholeWriteError::kNoAccess);
    EXPECT_FALSE(refused.reason.empty());
    EXPECT_TRUE(Names("folder.900").empty());
  }
}

TEST(WholeFileWrite, SameExistingFileSeesLinksAndOtherSpellings) {
  ScratchDir dir{ScratchDir::kEntered};
  // Both files hold the same byte, so telling them apart shows that device and inode numbers are
  // compared, not contents.
  dir.WriteText("radio.900", "x");
  dir.WriteText("other.900", "x");
  ASSERT_EQ(symlink("radio.900", "link.900"), 0);
  EXPECT_TRUE(SameExistingFile("radio.900", "./radio.900"));
  EXPECT_TRUE(SameExistingFile("link.900", dir.path() + "/radio.900"));
  EXPECT_FALSE(SameExistingFile("radio.900", "other.900"));
  EXPECT_FALSE(SameExistingFile("radio.900", "missing.900"));
}

}  // namespace
}  // namespace orv::platform
