// A data file on the disk opened for byte access. The first 64 KiB (the most
// any layout reaches) are read once at the open; every write goes to the file
// at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orv::platform {

enum class DiskError {
  kNone,
  kBadName,       // the name cannot be a file name (wildcards included)
  kNotWritable,   // opened for reading only, or the system refused the write
  kLockedByOther, // another program holds the file
  kMediumFull,    // ENOSPC, EDQUOT, EFBIG
  kDeviceIo,      // any other I/O error
};

class DiskFile {
 public:
  // Opens (or creates, when missing) the file the name resolves to, for
  // reading and writing where the system allows it, else for reading only,
  // and takes an exclusive advisory lock when it can.
  static std::unique_ptr<DiskFile> Open(const std::string& name, DiskError& error);
  ~DiskFile();
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;

  int Read(std::int64_t offset);
  // The file's length in bytes, as lengthened by this run's writes.
  std::int64_t Size() const { return size_; }
  DiskError Write(std::int64_t offset, std::uint8_t value);
  // Flushes to the medium (when anything was written) and closes.
  DiskError Close();

 private:
  DiskFile() = default;
  int fd_ = -1;
  bool writable_ = false;
  bool locked_by_other_ = false;
  bool written_ = false;
  std::int64_t size_ = 0;
  std::vector<std::uint8_t> head_;  // the first bytes, as read once at the open
};

}  // namespace orv::platform
