// For the disk file unit tests: opening a file that must open, and byte-wise
// reads and writes over the ranged calls.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/disk_file.h"

namespace orv::platform::testing {

inline std::unique_ptr<DiskFile> OpenOrFail(const std::string& name) {
  DiskFile::Opened opened = DiskFile::Open(name);
  EXPECT_NE(opened.file, nullptr) << name;
  EXPECT_EQ(opened.error, DiskError::kNone) << name;
  return std::move(opened.file);
}

// The byte at offset, or -1 past the end.
inline int ByteAt(DiskFile& file, std::int64_t offset) {
  std::uint8_t byte = 0;
  DiskResult<std::size_t> got = file.ReadAt(offset, &byte, 1);
  return got.error == DiskError::kNone && got.value == 1 ? byte : -1;
}

inline DiskError PutByte(DiskFile& file, std::int64_t offset, std::uint8_t value) {
  return file.WriteAt(offset, &value, 1).error;
}

}  // namespace orv::platform::testing
