/*
 * Runs WriteWholeFile and SameExistingFile on real files in a scratch directory, using relative
 * names. The first test is one sequence: each call meets the files left by the calls before it,
 * and the closing directory listing depends on them all. The second compares spellings of one path
 * with a different file and a missing one.
 */
#include "platform/whole_file_write.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/scratch_dir.h"

namespace orv::platform {
namespace {

using testkit::ScratchDir;

// Carriage return, Ctrl+Z and a zero byte would show any text-mode change or early cut.
const std::vector<std::uint8_t> kBytes = {'A', '\r', '\n', 0x1a, 0, 'Z'};

TEST(WindowsWholeFileWrite, WritesWholeRefusesAnExistingNameAndLeavesNothingElse) {
  ScratchDir dir{ScratchDir::kEntered};
  EXPECT_EQ(WriteWholeFile("copy.900", kBytes, false).error, WholeWriteError::kNone);
  EXPECT_EQ(dir.ReadText("copy.900"), std::string("A\r\n\x1a\0Z", 6));
  const std::vector<std::uint8_t> other = {'o'};
  // Differs only in case, so the name is taken: the final move fails after the temporary file was
  // written.
  EXPECT_EQ(WriteWholeFile("COPY.900", other, false).error, WholeWriteError::kExists);
  EXPECT_EQ(dir.ReadText("copy.900"), std::string("A\r\n\x1a\0Z", 6));
  EXPECT_EQ(WriteWholeFile("copy.900", other, true).error, WholeWriteError::kNone);
  EXPECT_EQ(dir.ReadText("copy.900"), "o");
  std::filesystem::create_directory("folder.900");
  // A folder or a device is never replaced.
  for (bool replace : {false, true}) {
    const WholeWriteResult folder = WriteWholeFile("folder.900", kBytes, replace);
    EXPECT_EQ(folder.error, WholeWriteError::kNotRegular);
    EXPECT_EQ(folder.reason, "a folder");
  }
  const WholeWriteResult device = WriteWholeFile("NUL", kBytes, true);
  EXPECT_EQ(device.error, WholeWriteError::kNotRegular);
  EXPECT_EQ(device.reason, "a device");
  EXPECT_EQ(WriteWholeFile("nodir\\copy.900", kBytes, false).error, WholeWriteError::kNoFolder);
  // The trailing separator is refused before any folder is looked up, though folder.900 exists.
  EXPECT_EQ(WriteWholeFile("folder.900\\", kBytes, false).error, WholeWriteError::kNotAFileName);
  EXPECT_EQ(WriteWholeFile("folder.900\\in.900", kBytes, false).error, WholeWriteError::kNone);
  // The refused move must have deleted its temporary file, or its .orvtmp name would be listed
  // here.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"copy.900", "folder.900"}));
}

TEST(WindowsWholeFileWrite, SameExistingFileSeesOtherSpellings) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("radio.900", "r");
  dir.WriteText("other.900", "r");
  std::filesystem::create_directory("Sub");
  const std::string full = std::filesystem::current_path().string() + "\\radio.900";
  EXPECT_TRUE(SameExistingFile("radio.900", "RADIO.900"));
  EXPECT_TRUE(SameExistingFile("radio.900", full));
  EXPECT_TRUE(SameExistingFile("Sub\\..\\radio.900", "radio.900"));
  // Equal contents do not count: volume serial number and file index are compared.
  EXPECT_FALSE(SameExistingFile("radio.900", "other.900"));
  EXPECT_FALSE(SameExistingFile("radio.900", "missing.900"));
}

}  // namespace
}  // namespace orv::platform
