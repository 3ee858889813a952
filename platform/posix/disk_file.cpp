// The data file on a POSIX system: a descriptor held under an flock, and the
// device and inode it was opened as, to tell whether its name is still its own.
#include "platform/disk_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/names.h"
#include "platform/posix/descriptors.h"
#include "platform/posix/open_name.h"

namespace orv::platform {
namespace {

bool IsMediumFull(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

DiskError OpenFailure(int error) {
  if (IsMediumFull(error)) return DiskError::kMediumFull;
  if (error == ENAMETOOLONG) return DiskError::kBadName;
  if (error == EMFILE || error == ENFILE) return DiskError::kTooManyFiles;
  switch (error) {
    case EACCES: case EPERM: case EROFS: case ENOENT: case ENOTDIR: case EISDIR:
    case ELOOP: case ENXIO: case ETXTBSY: case EEXIST:
      return DiskError::kNotWritable;
    default:
      return DiskError::kDeviceIo;
  }
}

DiskError WriteFailure(int error) {
  if (IsMediumFull(error)) return DiskError::kMediumFull;
  if (error == EBADF || error == EACCES || error == EPERM) return DiskError::kNotWritable;
  return DiskError::kDeviceIo;
}

// A file as the system knows it, whatever its name.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

// No room beyond the file-size limit: a reservation that keeps the file's
// size is not held to that limit by the system, the write after it would be.
bool PastSizeLimit(std::int64_t length) {
  struct rlimit limit;
  return getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
         static_cast<std::uint64_t>(length) > static_cast<std::uint64_t>(limit.rlim_cur);
}

class PosixDiskFile final : public DiskFile {
 public:
  PosixDiskFile(UniqueFd fd, bool writable, bool locked_by_other, std::string path, FileIdentity identity)
      : DiskFile(writable, locked_by_other), fd_(std::move(fd)), path_(std::move(path)),
        identity_(identity) {}

  DiskResult<std::int64_t> Length() override {
    struct stat st;
    if (!fd_.valid() || fstat(fd_.get(), &st) != 0) return {0, DiskError::kDeviceIo};
    return {static_cast<std::int64_t>(st.st_size), DiskError::kNone};
  }

  DiskResult<std::size_t> ReadAt(std::int64_t offset, std::uint8_t* bytes, std::size_t count) override {
    std::size_t got = 0;
    while (got < count) {
      const ssize_t n = RetryOnSignal([&] {
        return pread(fd_.get(), bytes + got, count - got, offset + static_cast<std::int64_t>(got));
      });
      if (n < 0) return {got, DiskError::kDeviceIo};
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    return {got, DiskError::kNone};
  }

  DiskResult<std::size_t> WriteAt(std::int64_t offset, const std::uint8_t* bytes,
                                  std::size_t count) override {
    if (DiskError refusal = WriteRefusal(); refusal != DiskError::kNone) return {0, refusal};
    std::size_t taken = 0;
    while (taken < count) {
      const ssize_t n = RetryOnSignal([&] {
        return pwrite(fd_.get(), bytes + taken, count - taken, offset + static_cast<std::int64_t>(taken));
      });
      if (n < 0) return {taken, WriteFailure(errno)};
      if (n == 0) return {taken, DiskError::kMediumFull};
      taken += static_cast<std::size_t>(n);
    }
    return {taken, DiskError::kNone};
  }

  DiskError Reserve(std::int64_t length) override {
    if (DiskError refusal = WriteRefusal(); refusal != DiskError::kNone) return refusal;
    DiskResult<std::int64_t> now = Length();
    if (now.error != DiskError::kNone) return now.error;
    if (length <= now.value) return DiskError::kNone;
    if (PastSizeLimit(length)) return DiskError::kMediumFull;
#if defined(__linux__)
    // Blocks past the end, the size left alone: only the batch's own write
    // lengthens the file.
    const int rc = RetryOnSignal(
        [&] { return fallocate(fd_.get(), FALLOC_FL_KEEP_SIZE, now.value, length - now.value); });
    if (rc == 0) return DiskError::kNone;
    const int error = errno;
    // A file system that cannot reserve room: the write finds a full medium itself.
    if (error == EOPNOTSUPP || error == ENOSYS || error == EINVAL || error == ENODEV) {
      return DiskError::kNone;
    }
    return WriteFailure(error);
#else
    // posix_fallocate would lengthen the file (and where the file system
    // cannot reserve, write zeros into it): no reservation here.
    return DiskError::kNone;
#endif
  }

  DiskError Truncate(std::int64_t length) override {
    const int rc = RetryOnSignal([&] { return ftruncate(fd_.get(), length); });
    return rc == 0 ? DiskError::kNone : WriteFailure(errno);
  }

  DiskError Sync() override {
    const int rc = RetryOnSignal([&] { return fsync(fd_.get()); });
    if (rc == 0 || errno == EINVAL || errno == EROFS) return DiskError::kNone;
    return IsMediumFull(errno) ? DiskError::kMediumFull : DiskError::kDeviceIo;
  }

  DiskError CheckName() override {
    struct stat open_file, named;
    if (fstat(fd_.get(), &open_file) != 0) return DiskError::kDeviceIo;
    if (open_file.st_nlink == 0) return DiskError::kNameLost;
    if (stat(path_.c_str(), &named) != 0) return DiskError::kNameLost;
    return IdentityOf(named) == identity_ ? DiskError::kNone : DiskError::kNameLost;
  }

  void TouchModified() override {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    // A time that cannot be set leaves the file's bytes as they are: at
    // worst the next run offers another file first.
    futimens(fd_.get(), times);
  }

  DiskError Close() override {
    if (!fd_.valid()) return DiskError::kNone;
    // The close releases the flock too. A close cut short by a signal has
    // closed the descriptor all the same (it must not be closed again).
    const int rc = close(fd_.Release());
    if (rc != 0 && errno != EINTR) return IsMediumFull(errno) ? DiskError::kMediumFull : DiskError::kDeviceIo;
    return DiskError::kNone;
  }

 private:
  UniqueFd fd_;
  std::string path_;  // as resolved at the open
  FileIdentity identity_;
};

}  // namespace

DiskFile::Opened DiskFile::Open(const std::string& name) {
  ResolvedName resolved;
  try {
    resolved = ResolveExistingName(name);
  } catch (const OutOfFileHandles&) {
    return {nullptr, DiskError::kTooManyFiles};
  }
  if (resolved.error == NameOpenError::kBadName) return {nullptr, DiskError::kBadName};
  // A directory on the way is missing, or the file itself: the run found it a
  // moment ago, so gone now (deleted by another program) it is not made anew.
  if (resolved.error != NameOpenError::kNone) return {nullptr, DiskError::kNotWritable};
  bool writable = true;
  OpenedName opened = OpenOrdinaryPath(resolved.path, O_RDWR);
  const int refused = opened.system_error;
  if (opened.error == NameOpenError::kSystem &&
      (refused == EACCES || refused == EROFS || refused == EPERM || refused == EISDIR ||
       refused == ETXTBSY)) {
    writable = false;
    opened = OpenOrdinaryPath(resolved.path, O_RDONLY);
  }
  if (opened.error == NameOpenError::kSystem) return {nullptr, OpenFailure(opened.system_error)};
  // A directory or a device is no data file.
  if (opened.error != NameOpenError::kNone) return {nullptr, DiskError::kNotWritable};

  const bool locked_by_other = flock(opened.fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  return {std::make_unique<PosixDiskFile>(std::move(opened.fd), writable, locked_by_other,
                                          opened.path, IdentityOf(opened.st)),
          DiskError::kNone};
}

}  // namespace orv::platform
