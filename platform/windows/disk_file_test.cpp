// The data file on Windows: held against other writers by the share mode,
// read-only files and files held by others refused at the first write,
// devices and folders refused at the open, the name checked by file index.
#include "platform/disk_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/disk_file_open.h"
#include "testing/scratch_dir.h"

namespace orv::platform {
namespace {

using testkit::ByteAt;
using testkit::OpenOrFail;
using testkit::PutByte;
using testkit::ScratchDir;

// Grants every kind of sharing, so a sharing violation here comes from the access asked against
// what an earlier handle shares, never from this handle's own share mode. Failure is
// INVALID_HANDLE_VALUE, not null; the caller closes the handle.
HANDLE OpenAsAnotherProgram(const std::string& name, DWORD access) {
  return CreateFileW(std::filesystem::path(name).c_str(), access,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Last write time as one 64-bit tick count, or -1 when the attributes cannot be read. As -1 lies
// below a real time, a failed read at the end cannot pass for a later one.
std::int64_t ModifiedTicks(const std::string& name) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(std::filesystem::path(name).c_str(), GetFileExInfoStandard, &data)) {
    return -1;
  }
  // The low half is unsigned, so it joins without spreading a sign bit: high 1 and low 5 give
  // 4294967301.
  return (static_cast<std::int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
         data.ftLastWriteTime.dwLowDateTime;
}

TEST(WindowsDiskFile, ReadsAndWritesBytesAsTheyAreWithAZeroGapPastTheEnd) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("radio.900", "AB\nDE");
  std::unique_ptr<DiskFile> file = OpenOrFail("RADIO.900");
  ASSERT_NE(file, nullptr);
  // "AB\nDE" takes offsets 0 to 4, so offset 2 is the bare newline and offset 5 is the first past
  // the end, which reads as -1.
  EXPECT_EQ(ByteAt(*file, 2), '\n');
  EXPECT_EQ(ByteAt(*file, 5), -1);
  EXPECT_EQ(PutByte(*file, 1, '\r'), DiskError::kNone);
  EXPECT_EQ(PutByte(*file, 8, 0x1a), DiskError::kNone);  // Ctrl+Z is a byte like any other
  EXPECT_EQ(PutByte(*file, 70000, 0xff), DiskError::kNone);
  // 0xff must come back as 255, not be confused with the -1 that stands for past the end.
  EXPECT_EQ(ByteAt(*file, 70000), 0xff);
  EXPECT_EQ(file->Length().value, 70001);
  // Keeps offsets 0 to 8, so the 0x1a put at 8 becomes the last byte and the one at 70000 goes.
  EXPECT_EQ(file->Truncate(9), DiskError::kNone);
  EXPECT_EQ(file->Reserve(4096), DiskError::kNone);
  EXPECT_EQ(file->Sync(), DiskError::kNone);
  EXPECT_EQ(file->CheckName(), DiskError::kNone);
  EXPECT_EQ(file->Close(), DiskError::kNone);
  // The count of 9 is needed because the text holds zero bytes, which would otherwise end the
  // string. Offsets 5 to 7 are the gap between the old end and the byte put at 8.
  EXPECT_EQ(dir.ReadText("radio.900"), std::string("A\r\nDE\0\0\0\x1a", 9))
      << "room reserved, the length left alone";
}

// While the run holds the file no other program may write it, delete it or
// rename it; reading stays open to all.
TEST(WindowsDiskFile, WhileHeldNoOtherProgramMayWriteDeleteOrRenameIt) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("held.910", "ABC");
  std::unique_ptr<DiskFile> ours = OpenOrFail("held.910");
  ASSERT_NE(ours, nullptr);
  HANDLE writer = OpenAsAnotherProgram("held.910", GENERIC_READ | GENERIC_WRITE);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  // Read straight after the open, before another system call can replace the error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  HANDLE reader = OpenAsAnotherProgram("held.910", GENERIC_READ);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
  // Deleting and renaming both need delete access, which the handle held here does not share.
  EXPECT_FALSE(DeleteFileW(L"held.910"));
  EXPECT_FALSE(MoveFileW(L"held.910", L"moved.910"));
  EXPECT_EQ(ours->CheckName(), DiskError::kNone);
  EXPECT_EQ(ours->Close(), DiskError::kNone);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"held.910"});
}

// Another program writing the file (or holding it against writers) leaves
// it to be read; the first write is refused as "held by another program".
TEST(WindowsDiskFile, FileHeldByAnotherProgramReadsButRefusesEveryWrite) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("held.910", "ABC");
  // The other program gets its write access first, so the conflict falls on the data file's open
  // and not on this one.
  HANDLE other = OpenAsAnotherProgram("held.910", GENERIC_READ | GENERIC_WRITE);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  std::unique_ptr<DiskFile> file = OpenOrFail("held.910");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ByteAt(*file, 2), 'C');
  // The open itself succeeds; the refusal can be asked for before a write is tried, and the writes
  // below give the same error.
  EXPECT_EQ(file->WriteRefusal(), DiskError::kLockedByOther);
  EXPECT_EQ(PutByte(*file, 0, 'x'), DiskError::kLockedByOther);
  EXPECT_EQ(file->Reserve(100), DiskError::kLockedByOther);
  EXPECT_EQ(file->Close(), DiskError::kNone);
  CloseHandle(other);
  EXPECT_EQ(dir.ReadText("held.910"), "ABC");
}

TEST(WindowsDiskFile, ReadOnlyFileReadsAndRefusesTheFirstWrite) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("locked.900", "ABC");
  ASSERT_TRUE(SetFileAttributesW(L"locked.900", FILE_ATTRIBUTE_READONLY));
  // Finds out whether the system enforces the attribute at all; where this open succeeds, the
  // refusals expected below would not come.
  HANDLE probe = OpenAsAnotherProgram("locked.900", GENERIC_WRITE);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    // GTEST_SKIP returns from the test, so the attribute is taken off before it: Windows does not
    // delete a file marked read-only.
    SetFileAttributesW(L"locked.900", FILE_ATTRIBUTE_NORMAL);
    GTEST_SKIP() << "this system lets a read-only file be written (wine run as root)";
  }
  std::unique_ptr<DiskFile> file = OpenOrFail("locked.900");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ByteAt(*file, 1), 'B');
  EXPECT_EQ(file->WriteRefusal(), DiskError::kNotWritable);
  EXPECT_EQ(PutByte(*file, 1, 'x'), DiskError::kNotWritable);
  EXPECT_EQ(file->Close(), DiskError::kNone);
  SetFileAttributesW(L"locked.900", FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(dir.ReadText("locked.900"), "ABC");
}

TEST(WindowsDiskFile, DevicesFoldersAndMissingFilesAreRefusedAndNothingIsMade) {
  ScratchDir dir{ScratchDir::kEntered};
  std::filesystem::create_directory("folder.dat");
  // This folder exists so that "d\nul.900" is refused for its device name and not for a missing
  // folder.
  std::filesystem::create_directory("d");
  // Devices, folders, a missing file and a missing folder share kNotWritable; a wildcard or a
  // character that no Windows name may hold gives kBadName.
  struct Case {
    std::string name;
    DiskError error;
  } cases[] = {
      {"NUL.900", DiskError::kNotWritable},  {"aux.910", DiskError::kNotWritable},
      {"com1.900", DiskError::kNotWritable}, {"d\\nul.900", DiskError::kNotWritable},
      {"CON", DiskError::kNotWritable},      {"folder.dat", DiskError::kNotWritable},
      {"new.dat", DiskError::kNotWritable},  {"nodir\\radio.900", DiskError::kNotWritable},
      {"*.900", DiskError::kBadName},        {"a|b.900", DiskError::kBadName},
  };
  for (const Case& c : cases) {
    DiskFile::Opened opened = DiskFile::Open(c.name);
    EXPECT_EQ(opened.file, nullptr) << c.name;
    EXPECT_EQ(opened.error, c.error) << c.name;
  }
  // Only the two folders made above may be listed: the refused open of "new.dat" must not have
  // created it.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"d", "folder.dat"}));
}

TEST(WindowsDiskFile, TouchModifiedGivesTheFileTheTimeOfTheRun) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("same.b80", "0123");
  // A time far in the past makes the later touch show, however coarse the file system's clock.
  dir.SetModified("same.b80", 1000000000);
  const std::int64_t old_time = ModifiedTicks("same.b80");
  std::unique_ptr<DiskFile> file = OpenOrFail("same.b80");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ModifiedTicks("same.b80"), old_time) << "the open leaves it";
  file->TouchModified();
  EXPECT_EQ(file->Close(), DiskError::kNone);
  EXPECT_GT(ModifiedTicks("same.b80"), old_time);
  // The touch changes the time alone; the bytes stay as they were.
  EXPECT_EQ(dir.ReadText("same.b80"), "0123");
}

}  // namespace
}  // namespace orv::platform
