// A data file on the disk opened for byte access. The first 64 KiB (the most
// any layout reaches) are read once at the open and kept. Bytes are either
// written at once (Write) or staged (Stage) and written together, in one
// system call, by the next Flush: a converter flushes when an entry is done,
// so that an entry reaches the file whole and nothing waits past it.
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
  // Opens the file the name resolves to, for reading and writing where the
  // system allows it, else for reading only, and takes an exclusive advisory
  // lock when it can. A missing file is not created (kNotWritable).
  static std::unique_ptr<DiskFile> Open(const std::string& name, DiskError& error);
  ~DiskFile();
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;

  int Read(std::int64_t offset);
  // The file's length in bytes, as lengthened by this run's writes.
  std::int64_t Size() const { return size_; }
  // Writes one byte at once (Stage, then Flush).
  DiskError Write(std::int64_t offset, std::uint8_t value);
  // Takes one byte for the next Flush; reads see it at once. A refusal that
  // needs no system call (a file opened for reading only, or held by another
  // program) is returned here. A byte that equals what the file already holds
  // there is nothing to write.
  DiskError Stage(std::int64_t offset, std::uint8_t value);
  // Writes the bytes staged since the last Flush, from the lowest to the
  // highest, in one system call (the bytes between them as the file holds
  // them). On a failure, what the file took stays and the rest is dropped.
  DiskError Flush();
  // Flushes, brings the file to the medium (when anything was written) and
  // closes.
  DiskError Close();

 private:
  DiskFile() = default;
  void NoteWritten(std::int64_t first, std::int64_t reached);
  int fd_ = -1;
  bool writable_ = false;
  bool locked_by_other_ = false;
  bool written_ = false;
  // A write was asked for, though it may have held what the file already had.
  bool write_asked_ = false;
  std::int64_t size_ = 0;       // as lengthened by staged bytes too
  std::int64_t disk_size_ = 0;  // as the file on the disk is long
  std::vector<std::uint8_t> head_;  // the first bytes, as read at the open and staged since
  // The staged bytes lie within [pending_first_, pending_last_]; none when first > last.
  std::int64_t pending_first_ = 0;
  std::int64_t pending_last_ = -1;
};

}  // namespace orv::platform
