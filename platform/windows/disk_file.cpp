// The data file on Windows. The exclusive hold is the share mode: the file is
// opened denying other writers; when another program already holds it, it is
// opened for reading and the first write is refused, as on the other systems.
// The "fd" is the file handle kept as a number (HandleToLong).
#include "platform/disk_file.h"

#include <windows.h>

#include "platform/name_paths.h"
#include "platform/names.h"
#include "platform/read_head.h"
#include "platform/windows/directory.h"
#include "platform/windows/wide.h"

namespace orv::platform {
namespace {

// The most any data file layout reaches; read once at the open.
constexpr std::int64_t kHeadSize = 64 * 1024;

bool IsMediumFull(DWORD error) {
  return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL;
}

DiskError OpenFailure(DWORD error) {
  if (IsMediumFull(error)) return DiskError::kMediumFull;
  switch (error) {
    case ERROR_FILENAME_EXCED_RANGE: case ERROR_INVALID_NAME: case ERROR_BAD_PATHNAME:
      return DiskError::kBadName;
    case ERROR_ACCESS_DENIED: case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND:
    case ERROR_WRITE_PROTECT: case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION:
    case ERROR_DIRECTORY: case ERROR_CANT_ACCESS_FILE: case ERROR_CANT_RESOLVE_FILENAME:
      return DiskError::kNotWritable;
    default:
      return DiskError::kDeviceIo;
  }
}

DiskError WriteFailure(DWORD error) {
  if (IsMediumFull(error)) return DiskError::kMediumFull;
  if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) return DiskError::kNotWritable;
  if (error == ERROR_LOCK_VIOLATION) return DiskError::kLockedByOther;
  return DiskError::kDeviceIo;
}

HANDLE HandleOf(int fd) { return LongToHandle(fd); }

// Writes count bytes at offset, going on after a short write; reached is where
// the file's bytes end up written to.
DiskError WriteAll(int fd, const std::uint8_t* bytes, std::size_t count, std::int64_t offset,
                   std::int64_t& reached) {
  reached = offset;
  while (count > 0) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD ask = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
    DWORD n = 0;
    if (!WriteFile(HandleOf(fd), bytes, ask, &n, &at)) return WriteFailure(GetLastError());
    if (n == 0) return DiskError::kMediumFull;
    bytes += n;
    count -= n;
    offset += n;
    reached = offset;
  }
  return DiskError::kNone;
}

HANDLE OpenHandle(const std::wstring& path, DWORD access, DWORD share) {
  return CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

}  // namespace

std::unique_ptr<DiskFile> DiskFile::Open(const std::string& name, DiskError& error) {
  error = DiskError::kNone;
  if (name.empty() || IsBadFileName(name) || HasWildcard(name)) {
    error = DiskError::kBadName;
    return nullptr;
  }
  std::optional<ResolvedPath> resolved = ResolveName(name);
  if (!resolved || !resolved->exists) {
    // A directory on the way is missing, or the file the run found a moment
    // ago is gone (deleted by another program): it is not made anew.
    error = DiskError::kNotWritable;
    return nullptr;
  }
  // A device name (NUL.900, COM1.910) is never opened: opening a port
  // already talks to it.
  const SplitName split = SplitPath(name);
  if (split.last.empty() || windows::IsReservedDeviceName(split.last)) {
    error = DiskError::kNotWritable;
    return nullptr;
  }
  const std::wstring path = windows::Wide(resolved->path);
  bool writable = true;
  bool locked_by_other = false;
  // Others may read the file while it is converted, but not write it.
  HANDLE handle = OpenHandle(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD first = GetLastError();
    if (first == ERROR_SHARING_VIOLATION || first == ERROR_LOCK_VIOLATION) {
      locked_by_other = true;
    } else if (first == ERROR_ACCESS_DENIED || first == ERROR_WRITE_PROTECT) {
      writable = false;
    } else {
      error = OpenFailure(first);
      return nullptr;
    }
    handle = OpenHandle(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (handle == INVALID_HANDLE_VALUE) {
      error = OpenFailure(GetLastError());
      return nullptr;
    }
  }
  // A device or a folder is no data file, whatever its name.
  BY_HANDLE_FILE_INFORMATION info;
  LARGE_INTEGER size;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !GetFileSizeEx(handle, &size)) {
    CloseHandle(handle);
    error = DiskError::kNotWritable;
    return nullptr;
  }

  std::unique_ptr<DiskFile> file(new DiskFile());
  file->fd_ = HandleToLong(handle);
  file->writable_ = writable;
  file->locked_by_other_ = locked_by_other;
  file->size_ = size.QuadPart;
  file->disk_size_ = size.QuadPart;

  const std::int64_t wanted = file->size_ < kHeadSize ? file->size_ : kHeadSize;
  if (ReadHead(file->fd_, wanted, file->head_) != 0) {
    error = DiskError::kDeviceIo;
    return nullptr;  // the destructor closes the file
  }
  return file;
}

DiskFile::~DiskFile() {
  if (fd_ >= 0) CloseHandle(HandleOf(fd_));
}

int DiskFile::Read(std::int64_t offset) {
  if (offset < 0) return 0;
  if (offset < static_cast<std::int64_t>(head_.size())) return head_[static_cast<std::size_t>(offset)];
  if (offset >= size_ || fd_ < 0) return 0;
  std::uint8_t byte = 0;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD n = 0;
  return ReadFile(HandleOf(fd_), &byte, 1, &n, &at) && n == 1 ? byte : 0;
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
  HANDLE handle = HandleOf(fd_);
  DiskError result = Flush();
  if (write_asked_ && !written_) {
    // Every byte written back held its old value: the file is still modified
    // as far as its time goes (the newest data file is offered next time).
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    SetFileTime(handle, nullptr, nullptr, &now);
  }
  if (written_ && !FlushFileBuffers(handle) && result == DiskError::kNone) {
    const DWORD error = GetLastError();
    if (error != ERROR_INVALID_FUNCTION && error != ERROR_NOT_SUPPORTED) {
      result = IsMediumFull(error) ? DiskError::kMediumFull : DiskError::kDeviceIo;
    }
  }
  if (!CloseHandle(handle) && result == DiskError::kNone) {
    result = IsMediumFull(GetLastError()) ? DiskError::kMediumFull : DiskError::kDeviceIo;
  }
  fd_ = -1;
  return result;
}

}  // namespace orv::platform
