#include "platform/standard_streams.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace orv::platform {
namespace {

// A program started without a standard handle reads the end of input there
// and writes into nothing, never into a file it opens later.
TEST(WindowsStandardStreams, MissingHandlesBecomeTheNullDevice) {
  const DWORD which[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  HANDLE saved[3];
  for (int i = 0; i < 3; ++i) {
    saved[i] = GetStdHandle(which[i]);
    SetStdHandle(which[i], nullptr);
  }
  OpenClosedStandardStreams();
  HANDLE now[3];
  for (int i = 0; i < 3; ++i) now[i] = GetStdHandle(which[i]);
  for (int i = 0; i < 3; ++i) SetStdHandle(which[i], saved[i]);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(now[i], nullptr) << i;
    ASSERT_NE(now[i], INVALID_HANDLE_VALUE) << i;
    EXPECT_EQ(GetFileType(now[i]), static_cast<DWORD>(FILE_TYPE_CHAR)) << i;
  }
  char byte = 0;
  DWORD n = 1;
  EXPECT_TRUE(ReadFile(now[0], &byte, 1, &n, nullptr));
  EXPECT_EQ(n, 0u) << "the end of input at once";
  EXPECT_TRUE(WriteFile(now[1], "x", 1, &n, nullptr));
  for (HANDLE handle : now) CloseHandle(handle);
}

}  // namespace
}  // namespace orv::platform
