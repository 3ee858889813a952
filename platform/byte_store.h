// Where a data file's bytes live: the disk (disk_file.h, one implementation
// on each side of the platform) or memory (runtime/memory_store.h, for
// previews and tests). Offsets are 0-based. A store keeps no copy of its own:
// every call acts on the file as it is now. Errors are returned, never
// thrown, and none can be ignored: a dropped one would hide a half-written file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orv::platform {

enum class [[nodiscard]] DiskError {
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
struct [[nodiscard]] DiskResult {
  T value{};
  DiskError error = DiskError::kNone;
};

class ByteStore {
 public:
  virtual ~ByteStore() = default;
  // Why every write is refused from the start (kNotWritable, kLockedByOther), or kNone.
  virtual DiskError WriteRefusal() const = 0;
  // The file's length now.
  virtual DiskResult<std::int64_t> Length() = 0;
  // Up to count bytes at offset, as the file holds them now; the value is how
  // many were read (fewer at the end of the file).
  virtual DiskResult<std::size_t> ReadAt(std::int64_t offset, std::uint8_t* bytes, std::size_t count) = 0;
  // Writes count bytes at offset (past the end the file grows, a gap reads as
  // 0); the value is how many the file took: all of them, or on a failure
  // those before it (they stay written).
  virtual DiskResult<std::size_t> WriteAt(std::int64_t offset, const std::uint8_t* bytes,
                                          std::size_t count) = 0;
  // Makes room on the medium for the file to grow to length bytes, asked for
  // before the write that lengthens it, so that a full medium is found before
  // any byte is written. The file's length stays as it is: only that write
  // changes it. A medium that cannot reserve room is no failure (kNone).
  virtual DiskError Reserve(std::int64_t length) = 0;
  // Cuts (or zero-extends) the file to length bytes.
  virtual DiskError Truncate(std::int64_t length) = 0;
  // Brings what was written to the medium.
  virtual DiskError Sync() = 0;
  // kNameLost when the name the run opened no longer designates this file.
  virtual DiskError CheckName() = 0;
  // Marks the file modified now (a run whose writes all held what was there:
  // the newest data file is the one offered next time).
  virtual void TouchModified() {}
  // Releases the file; a failure reported by the close is returned.
  virtual DiskError Close() = 0;
};

}  // namespace orv::platform
