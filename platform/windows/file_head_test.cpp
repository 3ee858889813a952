/*
 * Checks ReadFileHead on real files: that it reads beside a writer and stops at the limit, and
 * which error each refused name gives.
 */
#include "platform/file_head.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/scratch_dir.h"

namespace orv::platform {
namespace {

using testkit::ScratchDir;

TEST(WindowsFileHead, ReadsAFileThatAnotherProgramIsWriting) {
  ScratchDir dir{ScratchDir::kEntered};
  // Ten bytes, with Ctrl+Z as the seventh. The literal is split because the digits after \x1a
  // would otherwise be taken into the escape.
  dir.WriteText("radio.910", "0123\r\n\x1a" "789");
  // This writer shares reading only, and the read succeeds because ReadFileHead shares writing in
  // return.
  HANDLE writer = CreateFileW(L"radio.910", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  FileHead head = ReadFileHead("RADIO.910", 8);
  CloseHandle(writer);
  EXPECT_EQ(head.error, HeadError::kNone) << head.reason;
  // The limit of 8 ends the bytes just after the '7', past the Ctrl+Z.
  EXPECT_EQ(std::string(head.bytes.begin(), head.bytes.end()), "0123\r\n\x1a" "7");
  EXPECT_EQ(head.size, 10);
}

TEST(WindowsFileHead, RefusesDevicesHiddenFilesAndFolders) {
  ScratchDir dir{ScratchDir::kEntered};
  dir.WriteText("hidden.900", "x");
  ASSERT_TRUE(SetFileAttributesW(L"hidden.900", FILE_ATTRIBUTE_HIDDEN));
  std::filesystem::create_directory("folder.900");
  const struct {
    const char* name;
    HeadError error;
  } cases[] = {
      {"hidden.900", HeadError::kNotOrdinary}, {"folder.900", HeadError::kNotOrdinary},
      {"NUL.900", HeadError::kNotOrdinary},    {"com1.dat", HeadError::kNotOrdinary},
      {"missing.900", HeadError::kMissing},    {"*.900", HeadError::kBadName},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadFileHead(c.name, 64).error, c.error) << c.name;
  }
}

}  // namespace
}  // namespace orv::platform
