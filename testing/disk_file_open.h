// For the disk file unit tests: opening a file that must open.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/disk_file.h"

namespace orv::testkit {

inline std::unique_ptr<platform::DiskFile> OpenOrFail(const std::string& name) {
  platform::DiskError error = platform::DiskError::kDeviceIo;
  std::unique_ptr<platform::DiskFile> file = platform::DiskFile::Open(name, error);
  EXPECT_NE(file, nullptr) << name;
  EXPECT_EQ(error, platform::DiskError::kNone) << name;
  return file;
}

}  // namespace orv::testkit
