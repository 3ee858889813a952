#include "platform/disk_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/names.h"
#include "platform/read_head.h"

namespace orv::platform {
namespace {

// The most any data file layout reaches; read once at the open.
constexpr std::int64_t kHeadSize = 64 * 1024;

bool IsMediumFull(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

DiskError OpenFailure(int error) {
  if (IsMediumFull(error)) return DiskError::kMediumFull;
  if (error == ENAMETOOLONG) return DiskError::kBadName;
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

// Writes count bytes at offset, going on after a short write; reached is where
// the file's bytes end up written to.
DiskError WriteAll(int fd, const std::uint8_t* bytes, std::size_t count, std::int64_t offset,
                   std::int64_t& reached) {
  reached = offset;
  while (count > 0) {
    ssize_t n = pwrite(fd, bytes, count, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return WriteFailure(errno);
    if (n == 0) return DiskError::kMediumFull;
    bytes += n;
    count -= static_cast<std::size_t>(n);
    offset += n;
    reached = offset;
  }
  return DiskError::kNone;
}

int OpenRetrying(const char* path, int flags) {
  int fd;
  do {
    fd = open(path, flags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

std::unique_ptr<DiskFile> DiskFile::Open(const std::string& name, DiskError& error) {
  error = DiskError::kNone;
  if (name.empty() || IsBadFileName(name) || HasWildcard(name)) {
    error = DiskError::kBadName;
    return nullptr;
  }
  std::optional<ResolvedPath> resolved = ResolveName(name);
  if (!resolved) {
    error = DiskError::kNotWritable;  // a directory on the way is missing
    return nullptr;
  }
  const char* path = resolved->path.c_str();
  // O_NONBLOCK keeps a FIFO or device from holding the open; such files are
  // refused below.
  constexpr int kCommon = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (!resolved->exists) {
    // The run found the file a moment ago; gone now (deleted by another
    // program), it is not made anew: a new file would be converted and
    // reported complete in place of the one the user named.
    error = DiskError::kNotWritable;
    return nullptr;
  }
  bool writable = true;
  int fd = OpenRetrying(path, O_RDWR | kCommon);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM || errno == EISDIR ||
                 errno == ETXTBSY)) {
    writable = false;
    fd = OpenRetrying(path, O_RDONLY | kCommon);
  }
  if (fd < 0) {
    error = OpenFailure(errno);
    return nullptr;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    error = DiskError::kNotWritable;  // a directory or a device is no data file
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);

  std::unique_ptr<DiskFile> file(new DiskFile());
  file->fd_ = fd;
  file->writable_ = writable;
  file->size_ = st.st_size;
  file->disk_size_ = st.st_size;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) file->locked_by_other_ = true;

  const std::int64_t wanted = st.st_size < kHeadSize ? st.st_size : kHeadSize;
  if (ReadHead(fd, wanted, file->head_) != 0) {
    error = DiskError::kDeviceIo;
    return nullptr;  // the destructor closes the file
  }
  return file;
}

DiskFile::~DiskFile() {
  if (fd_ >= 0) close(fd_);
}

int DiskFile::Read(std::int64_t offset) {
  if (offset < 0) return 0;
  if (offset < static_cast<std::int64_t>(head_.size())) return head_[static_cast<std::size_t>(offset)];
  if (offset >= size_ || fd_ < 0) return 0;
  std::uint8_t byte = 0;
  ssize_t n;
  do {
    n = pread(fd_, &byte, 1, offset);
  } while (n < 0 && errno == EINTR);
  return n == 1 ? byte : 0;
}

DiskError DiskFile::Write(std::int64_t offset, std::uint8_t value) {
  DiskError error = Stage(offset, value);
  if (error != DiskError::kNone) return error;
  return Flush();
}

DiskError DiskFile::Stage(std::int64_t offset, std::uint8_t value) {
  if (fd_ < 0 || offset < 0) return DiskError::kDeviceIo;
  if (!writable_) return DiskError::kNotWritable;
  if (locked_by_other_) return DiskError::kLockedByOther;
  if (offset >= kHeadSize) {
    // Beyond what any layout reaches: straight to the file, after what is staged.
    DiskError error = Flush();
    if (error != DiskError::kNone) return error;
    std::int64_t reached = offset;
    error = WriteAll(fd_, &value, 1, offset, reached);
    NoteWritten(offset, reached);
    if (error == DiskError::kNone && offset >= size_) size_ = offset + 1;
    return error;
  }
  write_asked_ = true;
  const std::size_t at = static_cast<std::size_t>(offset);
  if (offset < disk_size_ && at < head_.size() && head_[at] == value) return DiskError::kNone;
  if (at >= head_.size()) head_.resize(at + 1, 0);
  head_[at] = value;
  if (offset >= size_) size_ = offset + 1;
  if (pending_first_ > pending_last_) {
    pending_first_ = pending_last_ = offset;
  } else {
    if (offset < pending_first_) pending_first_ = offset;
    if (offset > pending_last_) pending_last_ = offset;
  }
  return DiskError::kNone;
}

DiskError DiskFile::Flush() {
  if (pending_first_ > pending_last_ || fd_ < 0) return DiskError::kNone;
  const std::int64_t first = pending_first_;
  const std::int64_t count = pending_last_ - pending_first_ + 1;
  pending_first_ = 0;
  pending_last_ = -1;
  std::int64_t reached = first;
  DiskError error = WriteAll(fd_, head_.data() + first, static_cast<std::size_t>(count), first, reached);
  NoteWritten(first, reached);
  // After a failure the run ends; the file is only closed.
  return error;
}

void DiskFile::NoteWritten(std::int64_t first, std::int64_t reached) {
  if (reached > first) written_ = true;
  if (reached > disk_size_) disk_size_ = reached;
}

DiskError DiskFile::Close() {
  if (fd_ < 0) return DiskError::kNone;
  DiskError result = Flush();
  if (write_asked_ && !written_) {
    // Every byte written back held its old value: the file is still modified as
    // far as its time goes, as when the bytes themselves are written (the
    // newest data file is the one offered next time).
    const struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    futimens(fd_, times);
  }
  if (written_) {
    int rc;
    do {
      rc = fsync(fd_);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0 && errno != EINVAL && errno != EROFS && result == DiskError::kNone) {
      result = IsMediumFull(errno) ? DiskError::kMediumFull : DiskError::kDeviceIo;
    }
  }
  if (close(fd_) != 0 && errno != EINTR && result == DiskError::kNone) {
    result = IsMediumFull(errno) ? DiskError::kMediumFull : DiskError::kDeviceIo;
  }
  fd_ = -1;
  return result;
}

}  // namespace orv::platform
