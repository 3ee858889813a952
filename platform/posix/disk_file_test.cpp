/*
 * Runs DiskFile against real files in scratch directories entered for each test, so that bare
 * names reach them. Most tests put a file in place, open it, change it through DiskFile or behind
 * its back, and compare the results with what is on disk. Those that give up privileges or lower a
 * limit do so in a child process, because neither can be undone in the test process; the child's
 * exit code tells which step failed, with 0 for success.
 */
#include "platform/disk_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <functional>

#include "testing/child_process.h"
#include "testing/disk_file_open.h"
#include "testing/scratch_dir.h"

namespace orv::platform {
namespace {

using testkit::ByteAt;
using testkit::OpenOrFail;
using testkit::PutByte;
using testkit::RunInChild;
using testkit::ScratchDir;

TEST(DiskFile, ReadsWhatTheFileHoldsNowAndWritesPastTheEndWithAZeroGap) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("radio.900", "ABCDE");
  std::unique_ptr<DiskFile> file = OpenOrFail("RADIO.900");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ByteAt(*file, 0), 'A');
  EXPECT_EQ(ByteAt(*file, 4), 'E');
  // Five bytes have offsets 0 to 4, so offset 5 is the first past the end, which ByteAt reports as
  // -1.
  EXPECT_EQ(ByteAt(*file, 5), -1);
  EXPECT_EQ(PutByte(*file, 9, 0xff), DiskError::kNone);
  // The file ended at 5 and the write went to 9, so offset 7 lies in the gap that nobody wrote; it
  // must read as zero.
  EXPECT_EQ(ByteAt(*file, 7), 0);
  EXPECT_EQ(file->Length().value, 10);
  // Another program's change is seen at once: nothing is kept from before.
  dir.WriteText("radio.900", "abc");
  EXPECT_EQ(ByteAt(*file, 0), 'a');
  EXPECT_EQ(file->Length().value, 3);
  EXPECT_EQ(file->Close(), DiskError::kNone);
}

TEST(DiskFile, ReadsAndWritesFarIntoALargeFile) {
  ScratchDir dir{ScratchDir::kEntered};
  std::string bytes(70000, '\0');
  // Seven shares no factor with 256, so 256 neighbouring bytes all differ, and a read from a
  // slightly wrong offset shows.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  dir.WriteText("big.dat", bytes);
  std::unique_ptr<DiskFile> file = OpenOrFail("big.dat");
  ASSERT_NE(file, nullptr);
  std::uint8_t block[8];
  // Eight bytes are asked for at 69996 of 70000. ReadAt gets four, then a read of zero bytes ends
  // its loop without an error.
  DiskResult<std::size_t> got = file->ReadAt(69996, block, sizeof block);
  EXPECT_EQ(got.error, DiskError::kNone);
  EXPECT_EQ(got.value, 4u) << "fewer at the end of the file";
  // 69999 * 7 is 489993, which leaves 9 in a byte.
  EXPECT_EQ(block[3], static_cast<std::uint8_t>(69999 * 7));
  const std::uint8_t two[2] = {1, 2};
  EXPECT_EQ(file->WriteAt(79999, two, 2).value, 2u);
  EXPECT_EQ(file->Close(), DiskError::kNone);
  // The two bytes went to 79999 and 80000, hence a size of 80001.
  EXPECT_EQ(dir.ReadText("big.dat").size(), 80001u);
}

// A file named again after a deletion or a rename over it is not the one the
// run holds open.
TEST(DiskFile, NameCheckTellsWhenTheNameNoLongerDesignatesTheOpenFile) {
  ScratchDir dir{ScratchDir::kEntered};
  struct Case {
    std::string what;
    std::function<void()> act;
    DiskError expected;
  } cases[] = {
      {"left alone", [] {}, DiskError::kNone},
      {"written to by another program", [&] { dir.WriteText("radio.dat", "other"); }, DiskError::kNone},
      {"deleted", [] { unlink("radio.dat"); }, DiskError::kNameLost},
      {"renamed over", [&] {
         // The rename takes away the open file's last link, so CheckName finds st_nlink at 0 and
         // need not compare inodes.
         dir.WriteText("new.dat", "N");
         rename("new.dat", "radio.dat");
       }, DiskError::kNameLost},
      {"renamed away and made anew", [&] {
         // The open file lives on as kept.dat with a link count of 1, so only the comparison of
         // device and inode can tell that radio.dat is now another file.
         rename("radio.dat", "kept.dat");
         dir.WriteText("radio.dat", "N");
       }, DiskError::kNameLost},
  };
  for (const Case& c : cases) {
    dir.WriteText("radio.dat", "ABC");
    std::unique_ptr<DiskFile> file = OpenOrFail("RADIO.DAT");
    ASSERT_NE(file, nullptr);
    // The change must come after the open, which is when the identity that CheckName compares is
    // recorded.
    c.act();
    EXPECT_EQ(file->CheckName(), c.expected) << c.what;
    EXPECT_EQ(file->Close(), DiskError::kNone);
    // Some cases have already removed radio.dat and most make no kept.dat; a failed unlink is
    // ignored, and the next case starts afresh.
    unlink("radio.dat");
    unlink("kept.dat");
  }
}

TEST(DiskFile, MissingFileIsNotCreated) {
  ScratchDir dir{ScratchDir::kEntered};
  mkdir("Data", 0755);
  // Data is found despite its case, so the refusal comes from the missing file. Both spellings are
  // looked for afterwards, since a file made by mistake could sit under either.
  DiskFile::Opened opened = DiskFile::Open("DATA/NEW.DAT");
  EXPECT_EQ(opened.file, nullptr);
  EXPECT_EQ(opened.error, DiskError::kNotWritable);
  EXPECT_FALSE(dir.Exists("Data/NEW.DAT"));
  EXPECT_FALSE(dir.Exists("DATA/NEW.DAT"));
}

TEST(DiskFile, RefusesNamesThatAreNoDataFile) {
  ScratchDir dir{ScratchDir::kEntered};
  mkdir("folder.dat", 0755);
  mkfifo("pipe.dat", 0644);
  dir.WriteText("plain.dat", "p");
  // Wildcards, the '+' and the empty name are refused as names. The others are acceptable names
  // that lead to no ordinary file: a directory, a pipe, a missing folder, a file used as a folder,
  // or a drive alone.
  struct Case {
    std::string name;
    DiskError error;
  } cases[] = {
      {"*.900", DiskError::kBadName},       {"RADIO?.900", DiskError::kBadName},
      {"a+b.900", DiskError::kBadName},     {"", DiskError::kBadName},
      {"folder.dat", DiskError::kNotWritable}, {"pipe.dat", DiskError::kNotWritable},
      {"nodir/radio.900", DiskError::kNotWritable}, {"plain.dat/", DiskError::kNotWritable},
      {"A:", DiskError::kNotWritable},
  };
  for (const Case& c : cases) {
    DiskFile::Opened opened = DiskFile::Open(c.name);
    EXPECT_EQ(opened.file, nullptr) << c.name;
    EXPECT_EQ(opened.error, c.error) << c.name;
  }
  // A wildcard must not have been taken literally and made into a file.
  EXPECT_FALSE(dir.Exists("*.900"));
  EXPECT_FALSE(dir.Exists("RADIO?.900"));
}

TEST(DiskFile, ReadOnlyFileReadsAndRefusesTheFirstWrite) {
  ScratchDir dir{ScratchDir::kEntered};
  // The child may go on as another user, who must still be able to enter the directory to reach
  // the file.
  chmod(dir.path().c_str(), 0755);
  dir.WriteText("locked.900", "ABC");
  chmod("locked.900", 0444);
  // Root may write any file: the check runs as an ordinary user.
  int result = RunInChild([] {
    if (geteuid() == 0 && setuid(65534) != 0) return 3;
    DiskFile::Opened opened = DiskFile::Open("locked.900");
    if (!opened.file || opened.error != DiskError::kNone) return 4;
    DiskFile& file = *opened.file;
    if (ByteAt(file, 1) != 'B') return 5;
    // Opening for reading and writing fails with EACCES, so Open falls back to O_RDONLY and marks
    // the file not writable; the refusal is thus known before any write is tried.
    if (file.WriteRefusal() != DiskError::kNotWritable) return 6;
    if (PutByte(file, 1, 'x') != DiskError::kNotWritable) return 6;
    if (file.Close() != DiskError::kNone) return 7;
    return 0;
  }).code;
  if (result == 3) GTEST_SKIP() << "cannot become an ordinary user here";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(dir.ReadText("locked.900"), "ABC");
}

TEST(DiskFile, FileHeldByAnotherProgramReadsButRefusesWrites) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("held.910", "ABC");
  // An flock belongs to the open file, not to the process, so two opens within this one process
  // compete just as two programs would.
  int other = open("held.910", O_RDWR);  // another open file: another holder
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  std::unique_ptr<DiskFile> file = OpenOrFail("held.910");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ByteAt(*file, 2), 'C');
  EXPECT_EQ(file->WriteRefusal(), DiskError::kLockedByOther);
  EXPECT_EQ(PutByte(*file, 0, 'x'), DiskError::kLockedByOther);
  EXPECT_EQ(file->Close(), DiskError::kNone);
  // Closing the descriptor gives up the lock, which lets the next open take it.
  close(other);
  EXPECT_EQ(dir.ReadText("held.910"), "ABC");

  // Once we hold it, another program cannot take it.
  std::unique_ptr<DiskFile> ours = OpenOrFail("held.910");
  other = open("held.910", O_RDWR);
  // LOCK_NB makes a refused lock fail at once; without it this call would wait for a lock that the
  // test itself holds.
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
}

// Past the file-size limit: a reservation is refused before any byte is
// written (one within it leaves the file's length as it was), and a write
// takes what fits below the limit and says how much.
TEST(DiskFile, ReservingOrWritingPastTheFileSizeLimitIsMediumFull) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("radio.900", std::string(100, 'r'));
  int result = RunInChild([] {
    // By default SIGXFSZ ends the process; once ignored, a write past the limit fails with EFBIG,
    // which DiskFile reports as kMediumFull.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {1000, 1000};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    DiskFile::Opened opened = DiskFile::Open("radio.900");
    if (!opened.file) return 4;
    DiskFile& file = *opened.file;
    // Exactly the limit is still allowed, and 1001 is the first length refused.
    if (file.Reserve(1000) != DiskError::kNone) return 5;
    if (file.Length().value != 100) return 11;  // room taken, the length left alone
    if (file.Reserve(1001) != DiskError::kMediumFull) return 6;
    if (file.Truncate(100) != DiskError::kNone) return 7;
    const std::string bytes(10, 'w');
    DiskResult<std::size_t> wrote =
        file.WriteAt(995, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    // Of ten bytes at 995, five fit below 1000. The first pwrite takes those five and the next one
    // fails, so WriteAt returns both the count and the error.
    if (wrote.error != DiskError::kMediumFull || wrote.value != 5) return 8;
    if (file.Sync() != DiskError::kNone) return 9;
    if (file.Close() != DiskError::kNone) return 10;
    return 0;
  }).code;
  EXPECT_EQ(result, 0);
  const std::string after = dir.ReadText("radio.900");
  EXPECT_EQ(after.size(), 1000u);
  EXPECT_EQ(after.substr(995), "wwwww");
  // Reserved room that was not written, from 100 up to 995, must read as zeros.
  EXPECT_EQ(after.substr(100, 10), std::string(10, '\0'));
}

TEST(DiskFile, TouchMarksTheFileModified) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("same.b80", "0123");
  // Both times are set far in the past, so the touch shows as a later time without the test having
  // to wait for the clock.
  const struct timespec old_times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, "same.b80", old_times, 0), 0);
  std::unique_ptr<DiskFile> file = OpenOrFail("same.b80");
  ASSERT_NE(file, nullptr);
  file->TouchModified();
  EXPECT_EQ(file->Close(), DiskError::kNone);
  struct stat st;
  ASSERT_EQ(stat("same.b80", &st), 0);
  EXPECT_GT(st.st_mtime, 1000000000);
  EXPECT_EQ(dir.ReadText("same.b80"), "0123");
}

}  // namespace
}  // namespace orv::platform
