// For the disk file unit tests: opening a file that must open.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/disk_file.h"

namespace orv::platform::testing {

inline std::unique_ptr<DiskFile> OpenOrFail(const std::string& name) {
  DiskError error = DiskError::kDeviceIo;
  std::unique_ptr<DiskFile> file = DiskFile::Open(name, error);
  EXPECT_NE(file, nullptr) << name;
  EXPECT_EQ(error, DiskError::kNone) << name;
  return file;
}

}  // namespace orv::platform::testing
