// For the disk file unit tests: opening a file that must open, and byte-wise
// reads and writes over the ranged calls.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/disk_file.h"

namespace orv::testkit {

inline std::unique_ptr<platform::DiskFile> OpenOrFail(const std::string& name) {
  platform::DiskFile::Opened opened = platform::DiskFile::Open(name);
  EXPECT_NE(opened.file, nullptr) << name;
  EXPECT_EQ(opened.error, platform::DiskError::kNone) << name;
  return std::move(opened.file);
}

// The byte at offset, or -1 past the end.
inline int ByteAt(platform::DiskFile& file, std::int64_t offset) {
  std::uint8_t byte = 0;
  platform::DiskResult<std::size_t> got = file.ReadAt(offset, &byte, 1);
  return got.error == platform::DiskError::kNone && got.value == 1 ? byte : -1;
}

inline platform::DiskError PutByte(platform::DiskFile& file, std::int64_t offset, std::uint8_t value) {
  return file.WriteAt(offset, &value, 1).error;
}

}  // namespace orv::testkit
