/*
 * Checks ReadFileHead on real files in a scratch directory: what it returns for a readable file,
 * which error a refused name gives, and that the file read is not altered nor a missing one
 * created.
 */
#include "platform/file_head.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testing/scratch_dir.h"

namespace orv::platform {
namespace {

using testkit::ScratchDir;

// Of ten bytes, a limit of 4 returns four and a limit of 100 returns ten; size is 10 even for the
// short read.
TEST(FileHead, ReadsTheFirstBytesAndTheWholeLengthAndLeavesTheFileAsItWas) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("radio.910", "0123456789");
  // An old modification time makes a write show, since it would move the time to now.
  dir.SetModified("radio.910", 2001, 2, 3, 4, 5);
  struct stat before;
  ASSERT_EQ(stat("radio.910", &before), 0);

  FileHead head = ReadFileHead("RADIO.910", 4);  // found ignoring case, as the converter finds it
  EXPECT_EQ(head.error, HeadError::kNone);
  EXPECT_EQ(std::string(head.bytes.begin(), head.bytes.end()), "0123");
  EXPECT_EQ(head.size, 10);
  EXPECT_EQ(ReadFileHead("radio.910", 100).bytes.size(), 10u);

  struct stat after;
  ASSERT_EQ(stat("radio.910", &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(dir.ReadText("radio.910"), "0123456789");
}

// A name with a missing directory counts as missing, not as bad. The hidden file, the directory
// and the FIFO do exist, so they give kNotOrdinary instead.
TEST(FileHead, RefusesWhatIsNoDataFileAndCreatesNothing) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText(".hidden.900", "x");
  ASSERT_EQ(mkdir("folder.900", 0755), 0);
  ASSERT_EQ(mkfifo("pipe.900", 0644), 0);
  const struct {
    const char* name;
    HeadError error;
  } cases[] = {
      {"missing.900", HeadError::kMissing},   {"nodir/radio.900", HeadError::kMissing},
      {"*.900", HeadError::kBadName},         {"a;b.900", HeadError::kBadName},
      {"", HeadError::kBadName},              {"folder.900", HeadError::kNotOrdinary},
      {".hidden.900", HeadError::kNotOrdinary}, {"pipe.900", HeadError::kNotOrdinary},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadFileHead(c.name, 64).error, c.error) << c.name;
  }
  EXPECT_FALSE(dir.Exists("missing.900"));
}

}  // namespace
}  // namespace orv::platform
