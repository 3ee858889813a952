// A data file on the disk, opened for byte access. It keeps no copy of the
// bytes: the run's copy lives above (runtime/data_file.h), which reads what it
// needs, writes changed ranges, and asks for the rest below at its own moments.
// Every call goes to the system at once; nothing is cached between calls, so
// that after a wait a read sees the file as it is then.
//
// Each side of the platform (posix/, windows/) implements these calls; errors
// are returned, never thrown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace orv::platform {

enum class DiskError {
  kNone,
  kBadName,        // the name cannot be a file name (wildcards included)
  kNotWritable,    // opened for reading only, or the system refused the write
  kLockedByOther,  // another program holds the file
  kMediumFull,     // no room: full medium, quota, file-size limit (ENOSPC, EDQUOT, EFBIG)
  kDeviceIo,       // any other I/O error
  kNameLost,       // the name no longer designates the open file (deleted, renamed over)
  kTooManyFiles,   // no file descriptor (handle) left to open it with
};

// A value, or the error that kept it from being had.
template <typename T>
struct DiskResult {
  T value{};
  DiskError error = DiskError::kNone;
};

class DiskFile {
 public:
  struct Opened;

  // Opens the file the name resolves to (each part looked up ignoring case),
  // for reading and writing where the system allows it, else for reading
  // only, and takes an exclusive advisory lock when it can. A missing file is
  // not created (kNotWritable); a directory, device or pipe is refused
  // (kNotWritable); a bad name is kBadName.
  static Opened Open(const std::string& name);
  ~DiskFile();
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;

  // Why every write would be refused, known from the open: kNotWritable (opened
  // for reading only), kLockedByOther (another program holds the lock), or kNone.
  DiskError WriteRefusal() const;

  // The file's length now, as the system reports it.
  DiskResult<std::int64_t> Length();

  // Reads up to count bytes at offset into bytes, as the file holds them now;
  // the value is how many were read (fewer at the end of the file).
  DiskResult<std::size_t> ReadAt(std::int64_t offset, std::uint8_t* bytes, std::size_t count);

  // Writes count bytes at offset, going on after a short write. Past the end
  // the file grows (a gap reads as 0). The value is how many bytes the file
  // took: all of them, or on a failure those before it (they stay written).
  DiskResult<std::size_t> WriteAt(std::int64_t offset, const std::uint8_t* bytes, std::size_t count);

  // Makes room on the medium for the file to be length bytes long, before
  // writes lengthen it, so that a full medium is found before any byte is
  // written. The file may already become that long (the new bytes 0). A
  // medium that cannot reserve room at all is no failure (kNone).
  DiskError Reserve(std::int64_t length);

  // Cuts (or zero-extends) the file to length bytes.
  DiskError Truncate(std::int64_t length);

  // Brings what was written to the medium (fsync). A file system that cannot
  // sync this kind of file is no failure.
  DiskError Sync();

  // kNone when the name given to Open still designates this open file (the
  // same file, not deleted); kNameLost when it was deleted, renamed away or
  // renamed over by another file.
  DiskError CheckName();

  // Marks the file modified now, for a run whose writes all held what the file
  // already had (the newest data file is the one offered next time).
  void TouchModified();

  // Releases the lock and closes. A failure reported by the close is returned.
  DiskError Close();

 private:
  DiskFile() = default;
  int fd_ = -1;
  bool writable_ = false;
  bool locked_by_other_ = false;
  std::string path_;  // as resolved at the open
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
};

struct DiskFile::Opened {
  std::unique_ptr<DiskFile> file;  // null when the open failed
  DiskError error = DiskError::kNone;
};

}  // namespace orv::platform
