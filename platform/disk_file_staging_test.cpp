// Staged writes: an entry's bytes reach the file together at Flush, in one
// system call, and a failure leaves what the file took and nothing after it.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "platform/disk_file.h"
#include "testing/child_process.h"
#include "testing/disk_file_open.h"
#include "testing/scratch_dir.h"

namespace orv::platform {
namespace {

using testkit::OpenOrFail;
using testkit::RunInChild;
using testkit::ScratchDir;

// Stages into a ten-byte file at 2, 8 and 13. The last makes the size 14 and offsets 10 to 12 a
// zero gap, which Read and Size report before the disk changes. The second Flush and the Close
// have nothing staged and must leave the bytes alone.
TEST(DiskFileStaging, StagedBytesAreReadAtOnceAndReachTheFileAtFlush) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("radio.910", "ABCDEFGHIJ");
  std::unique_ptr<DiskFile> file = OpenOrFail("radio.910");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Stage(2, 'x'), DiskError::kNone);
  EXPECT_EQ(file->Stage(8, 'y'), DiskError::kNone);
  EXPECT_EQ(file->Stage(13, 'z'), DiskError::kNone);  // past the end: a zero gap
  EXPECT_EQ(file->Read(2), 'x');
  EXPECT_EQ(file->Read(11), 0);
  EXPECT_EQ(file->Size(), 14);
  EXPECT_EQ(dir.ReadText("radio.910"), "ABCDEFGHIJ") << "nothing before the flush";
  EXPECT_EQ(file->Flush(), DiskError::kNone);
  EXPECT_EQ(dir.ReadText("radio.910"), std::string("ABxDEFGHyJ\0\0\0z", 14));
  EXPECT_EQ(file->Flush(), DiskError::kNone);
  EXPECT_EQ(file->Close(), DiskError::kNone);
  EXPECT_EQ(dir.ReadText("radio.910"), std::string("ABxDEFGHyJ\0\0\0z", 14));
}

TEST(DiskFileStaging, WritingBackTheSameBytesStillMarksTheFileModified) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("same.b80", "0123");
  dir.WriteText("untouched.b80", "0123");
  // Both files start with the same old time, so a later write shows as a newer one. Staging the
  // '1' that already stands at offset 1 must still cause a real write.
  const struct timespec old_times[2] = {{1000000000, 0}, {1000000000, 0}};
  for (const char* name : {"same.b80", "untouched.b80"}) {
    ASSERT_EQ(utimensat(AT_FDCWD, name, old_times, 0), 0);
  }
  std::unique_ptr<DiskFile> same = OpenOrFail("same.b80");
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(same->Stage(1, '1'), DiskError::kNone);
  EXPECT_EQ(same->Flush(), DiskError::kNone);
  EXPECT_EQ(same->Close(), DiskError::kNone);
  std::unique_ptr<DiskFile> untouched = OpenOrFail("untouched.b80");
  ASSERT_NE(untouched, nullptr);
  EXPECT_EQ(untouched->Close(), DiskError::kNone);

  struct stat st;
  ASSERT_EQ(stat("same.b80", &st), 0);
  EXPECT_GT(st.st_mtime, 1000000000) << "a run that wrote is the newest file";
  ASSERT_EQ(stat("untouched.b80", &st), 0);
  EXPECT_EQ(st.st_mtime, 1000000000) << "a run that only read leaves the time alone";
  EXPECT_EQ(dir.ReadText("same.b80"), "0123");
}

// No Flush here: Close alone has to put the staged byte on the disk, so 0123 becomes 9123.
TEST(DiskFileStaging, CloseWritesWhatIsStillStaged) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("radio.b80", "0123");
  std::unique_ptr<DiskFile> file = OpenOrFail("radio.b80");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Stage(0, '9'), DiskError::kNone);
  EXPECT_EQ(file->Close(), DiskError::kNone);
  EXPECT_EQ(dir.ReadText("radio.b80"), "9123");
}

// Offset 0 already holds 'A', so the refusal must not depend on a difference in content. The Close
// after it must still succeed, as a refused byte leaves nothing to write.
TEST(DiskFileStaging, RefusalsComeAtTheStageEvenForAByteThatDoesNotChange) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("held.910", "ABC");
  // flock ties the hold to the open file, so a second open in the same process counts as another
  // holder.
  int other = open("held.910", O_RDWR);
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  std::unique_ptr<DiskFile> file = OpenOrFail("held.910");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Stage(0, 'A'), DiskError::kLockedByOther);
  EXPECT_EQ(file->Close(), DiskError::kNone);
  close(other);
}

TEST(DiskFileStaging, FlushPastTheSizeLimitWritesWhatFitsAndReportsMediumFull) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("radio.810", std::string(10, 'r'));
  // The size limit holds for the whole process, and an ordinary user cannot raise a lowered hard
  // limit again, so it is set in a child, whose distinct codes tell which step failed.
  int result = RunInChild([] {
    // With the signal ignored, a write past the limit fails with an error instead of ending the
    // child.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {12, 12};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    DiskError error = DiskError::kDeviceIo;
    std::unique_ptr<DiskFile> file = DiskFile::Open("radio.810", error);
    if (!file) return 4;
    if (file->Stage(9, 'a') != DiskError::kNone) return 5;
    if (file->Stage(11, 'b') != DiskError::kNone) return 6;
    // With room for 12 bytes, offsets 9 to 11 fit (a, the zero gap, b) and offset 13 does not.
    // Stage accepts it all the same; only Flush meets the limit.
    if (file->Stage(13, 'c') != DiskError::kNone) return 7;
    if (file->Flush() != DiskError::kMediumFull) return 8;
    if (file->Close() != DiskError::kNone) return 9;  // nothing is left to write
    return 0;
  }).code;
  EXPECT_EQ(result, 0);
  EXPECT_EQ(dir.ReadText("radio.810"), std::string("rrrrrrrrra\0b", 12));
}

}  // namespace
}  // namespace orv::platform
