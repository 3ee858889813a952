/*
 * Checks DiskFile against real files: access past the end, offsets beyond 64 KiB, names that must
 * not open, read-only files, locks and the size limit. Each test works in a scratch directory it
 * has entered, so the short names are relative to it. The file is driven through Read, Write and
 * Close, and the result on the disk is then looked at separately. Tests that alter the process's
 * user or limits run in a child and hand back a code.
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

using testkit::OpenOrFail;
using testkit::RunInChild;
using testkit::ScratchDir;

// The file has five bytes; the write at 9 makes it ten, with zeros at 5 to 8. The upper-case name
// must find the lower-case file.
TEST(DiskFile, ReadsPastTheEndAsZeroAndWritesPastItWithAZeroGap) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("radio.900", "ABCDE");
  std::unique_ptr<DiskFile> file = OpenOrFail("RADIO.900");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Read(0), 'A');
  EXPECT_EQ(file->Read(4), 'E');
  EXPECT_EQ(file->Read(5), 0);
  EXPECT_EQ(file->Read(1'000'000), 0);
  EXPECT_EQ(file->Write(9, 0xff), DiskError::kNone);
  EXPECT_EQ(file->Read(9), 0xff);
  EXPECT_EQ(file->Read(7), 0);
  EXPECT_EQ(file->Write(2, 'x'), DiskError::kNone);
  EXPECT_EQ(file->Read(2), 'x');
  EXPECT_EQ(file->Close(), DiskError::kNone);
  EXPECT_EQ(dir.ReadText("radio.900"), std::string("ABxDE\0\0\0\0\xff", 10));
}

TEST(DiskFile, ReadsBeyondTheFirst64KibFromTheDisk) {
  ScratchDir dir{ScratchDir::kEntered};
  std::string bytes(70000, '\0');
  // The cast keeps the low byte of i * 7, so offset 65535 holds 249 and offset 69999 holds 9.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  dir.WriteText("big.dat", bytes);
  std::unique_ptr<DiskFile> file = OpenOrFail("big.dat");
  ASSERT_NE(file, nullptr);
  for (std::int64_t offset : {0, 65535, 65536, 69999}) {
    EXPECT_EQ(file->Read(offset), static_cast<std::uint8_t>(offset * 7)) << offset;
  }
  EXPECT_EQ(file->Read(70000), 0);
  EXPECT_EQ(file->Write(65536, 1), DiskError::kNone);
  // This write makes the size 80001, and 75000 falls in the zero gap it leaves from 70000 on.
  EXPECT_EQ(file->Write(80000, 2), DiskError::kNone);
  EXPECT_EQ(file->Read(65536), 1);
  EXPECT_EQ(file->Read(80000), 2);
  EXPECT_EQ(file->Read(75000), 0);
  EXPECT_EQ(file->Close(), DiskError::kNone);
  EXPECT_EQ(dir.ReadText("big.dat").size(), 80001u);
}

TEST(DiskFile, MissingFileIsNotCreated) {
  ScratchDir dir{ScratchDir::kEntered};
  // The directory exists in another case, so only the last part of the name is missing; neither
  // spelling of the directory may then hold a new file.
  mkdir("Data", 0755);
  DiskError error = DiskError::kNone;
  EXPECT_EQ(DiskFile::Open("DATA/NEW.DAT", error), nullptr);
  EXPECT_EQ(error, DiskError::kNotWritable);
  EXPECT_FALSE(dir.Exists("Data/NEW.DAT"));
  EXPECT_FALSE(dir.Exists("DATA/NEW.DAT"));
}

TEST(DiskFile, RefusesNamesThatAreNoDataFile) {
  ScratchDir dir{ScratchDir::kEntered};
  mkdir("folder.dat", 0755);
  mkfifo("pipe.dat", 0644);
  dir.WriteText("plain.dat", "p");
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
    DiskError error = DiskError::kNone;
    EXPECT_EQ(DiskFile::Open(c.name, error), nullptr) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
  EXPECT_FALSE(dir.Exists("*.900"));
  EXPECT_FALSE(dir.Exists("RADIO?.900"));
}

TEST(DiskFile, ReadOnlyFileReadsAndRefusesTheFirstWrite) {
  ScratchDir dir{ScratchDir::kEntered};
  // The child may run under another user id, which needs search permission on the directory to
  // reach the file.
  chmod(dir.path().c_str(), 0755);
  dir.WriteText("locked.900", "ABC");
  chmod("locked.900", 0444);
  // Root may write any file: the check runs as an ordinary user.
  int result = RunInChild([] {
    if (geteuid() == 0 && setuid(65534) != 0) return 3;
    DiskError error = DiskError::kDeviceIo;
    std::unique_ptr<DiskFile> file = DiskFile::Open("locked.900", error);
    if (!file || error != DiskError::kNone) return 4;
    if (file->Read(1) != 'B') return 5;
    if (file->Write(1, 'x') != DiskError::kNotWritable) return 6;
    if (file->Close() != DiskError::kNone) return 7;
    return 0;
  }).code;
  if (result == 3) GTEST_SKIP() << "cannot become an ordinary user here";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(dir.ReadText("locked.900"), "ABC");
}

TEST(DiskFile, FileHeldByAnotherProgramReadsButRefusesWrites) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("held.910", "ABC");
  int other = open("held.910", O_RDWR);  // another open file: another holder
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  std::unique_ptr<DiskFile> file = OpenOrFail("held.910");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Read(2), 'C');
  EXPECT_EQ(file->Write(0, 'x'), DiskError::kLockedByOther);
  EXPECT_EQ(file->Close(), DiskError::kNone);
  // Closing the only descriptor of this open file frees the lock, so the next OpenOrFail can take
  // it.
  close(other);
  EXPECT_EQ(dir.ReadText("held.910"), "ABC");

  // Once we hold it, another program cannot take it.
  std::unique_ptr<DiskFile> ours = OpenOrFail("held.910");
  other = open("held.910", O_RDWR);
  // LOCK_NB makes a refused lock return at once; without it the test would wait on a lock its own
  // process holds.
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
}

// Offset 999 is the last one under a limit of 1000 bytes, so that write fits and the one at 1000
// does not. The failed write must leave the size at 1000.
TEST(DiskFile, WritePastTheFileSizeLimitIsMediumFull) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("radio.900", std::string(100, 'r'));
  int result = RunInChild([] {
    // Without this the signal would end the child before Write could report the error.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {1000, 1000};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    DiskError error = DiskError::kDeviceIo;
    std::unique_ptr<DiskFile> file = DiskFile::Open("radio.900", error);
    if (!file) return 4;
    if (file->Write(999, 1) != DiskError::kNone) return 5;
    if (file->Write(1000, 1) != DiskError::kMediumFull) return 6;
    if (file->Close() != DiskError::kNone) return 7;
    return 0;
  }).code;
  EXPECT_EQ(result, 0);
  EXPECT_EQ(dir.ReadText("radio.900").size(), 1000u);
}

}  // namespace
}  // namespace orv::platform
