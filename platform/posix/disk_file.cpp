#include "platform/disk_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/names.h"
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

  std::unique_ptr<DiskFile> file(new DiskFile());
  file->fd_ = opened.fd.Release();
  file->writable_ = writable;
  file->path_ = opened.path;
  file->device_ = static_cast<std::uint64_t>(opened.st.st_dev);
  file->inode_ = static_cast<std::uint64_t>(opened.st.st_ino);
  if (flock(file->fd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    file->locked_by_other_ = true;
  }
  return {std::move(file), DiskError::kNone};
}

DiskFile::~DiskFile() {
  if (fd_ >= 0) close(fd_);
}

DiskError DiskFile::WriteRefusal() const {
  if (!writable_) return DiskError::kNotWritable;
  if (locked_by_other_) return DiskError::kLockedByOther;
  return DiskError::kNone;
}

DiskResult<std::int64_t> DiskFile::Length() {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return {0, DiskError::kDeviceIo};
  return {static_cast<std::int64_t>(st.st_size), DiskError::kNone};
}

DiskResult<std::size_t> DiskFile::ReadAt(std::int64_t offset, std::uint8_t* bytes, std::size_t count) {
  std::size_t got = 0;
  while (got < count) {
    ssize_t n = pread(fd_, bytes + got, count - got, offset + static_cast<std::int64_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {got, DiskError::kDeviceIo};
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return {got, DiskError::kNone};
}

DiskResult<std::size_t> DiskFile::WriteAt(std::int64_t offset, const std::uint8_t* bytes,
                                           std::size_t count) {
  if (DiskError refusal = WriteRefusal(); refusal != DiskError::kNone) return {0, refusal};
  std::size_t taken = 0;
  while (taken < count) {
    ssize_t n = pwrite(fd_, bytes + taken, count - taken, offset + static_cast<std::int64_t>(taken));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {taken, WriteFailure(errno)};
    if (n == 0) return {taken, DiskError::kMediumFull};
    taken += static_cast<std::size_t>(n);
  }
  return {taken, DiskError::kNone};
}

DiskError DiskFile::Reserve(std::int64_t length) {
  if (DiskError refusal = WriteRefusal(); refusal != DiskError::kNone) return refusal;
  struct stat st;
  if (fstat(fd_, &st) != 0) return DiskError::kDeviceIo;
  if (length <= st.st_size) return DiskError::kNone;
  int rc;
  do {
    rc = posix_fallocate(fd_, st.st_size, length - st.st_size);
  } while (rc == EINTR);
  if (rc == 0 || rc == EOPNOTSUPP || rc == EINVAL || rc == ENODEV) return DiskError::kNone;
  return WriteFailure(rc);
}

DiskError DiskFile::Truncate(std::int64_t length) {
  int rc;
  do {
    rc = ftruncate(fd_, length);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? DiskError::kNone : WriteFailure(errno);
}

DiskError DiskFile::Sync() {
  int rc;
  do {
    rc = fsync(fd_);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0 || errno == EINVAL || errno == EROFS) return DiskError::kNone;
  return IsMediumFull(errno) ? DiskError::kMediumFull : DiskError::kDeviceIo;
}

DiskError DiskFile::CheckName() {
  struct stat open_file, named;
  if (fstat(fd_, &open_file) != 0) return DiskError::kDeviceIo;
  if (open_file.st_nlink == 0) return DiskError::kNameLost;
  if (stat(path_.c_str(), &named) != 0) return DiskError::kNameLost;
  if (static_cast<std::uint64_t>(named.st_dev) != device_ ||
      static_cast<std::uint64_t>(named.st_ino) != inode_) {
    return DiskError::kNameLost;
  }
  return DiskError::kNone;
}

void DiskFile::TouchModified() {
  const struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
  futimens(fd_, times);
}

DiskError DiskFile::Close() {
  if (fd_ < 0) return DiskError::kNone;
  int rc = close(fd_);
  fd_ = -1;
  if (rc != 0 && errno != EINTR) return IsMediumFull(errno) ? DiskError::kMediumFull : DiskError::kDeviceIo;
  return DiskError::kNone;
}

}  // namespace orv::platform
