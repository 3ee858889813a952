// The data file on Windows: a file handle, and the volume serial number and
// file index it was opened as. The exclusive hold is the share mode: the file
// is opened denying other writers; when another program already holds it, it
// is opened for reading and the first write is refused, as on the other systems.
#include "platform/disk_file.h"

#include <windows.h>

#include <optional>
#include <utility>

#include "platform/name_paths.h"
#include "platform/names.h"
#include "platform/windows/directory.h"
#include "platform/windows/wide.h"

namespace orv::platform {
namespace {

bool IsMediumFull(DWORD error) {
  return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL;
}

DiskError OpenFailure(DWORD error) {
  if (IsMediumFull(error)) return DiskError::kMediumFull;
  if (error == ERROR_TOO_MANY_OPEN_FILES) return DiskError::kTooManyFiles;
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

// A file on a volume, whatever its name.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};

HANDLE OpenHandle(const std::wstring& path, DWORD access, DWORD share) {
  return CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

std::optional<FileIdentity> IdentityOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

OVERLAPPED At(std::int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

class WindowsDiskFile final : public DiskFile {
 public:
  WindowsDiskFile(HANDLE handle, bool writable, bool locked_by_other, std::string path,
                  FileIdentity identity)
      : DiskFile(writable, locked_by_other), handle_(handle), path_(std::move(path)),
        identity_(identity) {}
  ~WindowsDiskFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  WindowsDiskFile(const WindowsDiskFile&) = delete;
  WindowsDiskFile& operator=(const WindowsDiskFile&) = delete;

  DiskResult<std::int64_t> Length() override {
    LARGE_INTEGER size;
    if (handle_ == INVALID_HANDLE_VALUE || !GetFileSizeEx(handle_, &size)) return {0, DiskError::kDeviceIo};
    return {size.QuadPart, DiskError::kNone};
  }

  DiskResult<std::size_t> ReadAt(std::int64_t offset, std::uint8_t* bytes, std::size_t count) override {
    std::size_t got = 0;
    while (got < count) {
      OVERLAPPED at = At(offset + static_cast<std::int64_t>(got));
      const std::size_t left = count - got;
      const DWORD ask = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
      DWORD n = 0;
      if (!ReadFile(handle_, bytes + got, ask, &n, &at)) {
        if (GetLastError() == ERROR_HANDLE_EOF) break;
        return {got, DiskError::kDeviceIo};
      }
      if (n == 0) break;
      got += n;
    }
    return {got, DiskError::kNone};
  }

  DiskResult<std::size_t> WriteAt(std::int64_t offset, const std::uint8_t* bytes,
                                  std::size_t count) override {
    if (DiskError refusal = WriteRefusal(); refusal != DiskError::kNone) return {0, refusal};
    std::size_t taken = 0;
    while (taken < count) {
      OVERLAPPED at = At(offset + static_cast<std::int64_t>(taken));
      const std::size_t left = count - taken;
      const DWORD ask = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
      DWORD n = 0;
      if (!WriteFile(handle_, bytes + taken, ask, &n, &at)) {
        return {taken, WriteFailure(GetLastError())};
      }
      if (n == 0) return {taken, DiskError::kMediumFull};
      taken += n;
    }
    return {taken, DiskError::kNone};
  }

  DiskError Reserve(std::int64_t length) override {
    if (DiskError refusal = WriteRefusal(); refusal != DiskError::kNone) return refusal;
    DiskResult<std::int64_t> now = Length();
    if (now.error != DiskError::kNone) return now.error;
    if (length <= now.value) return DiskError::kNone;
    // The room is taken without lengthening the file.
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = length;
    if (SetFileInformationByHandle(handle_, FileAllocationInfo, &allocation, sizeof allocation)) {
      return DiskError::kNone;
    }
    const DWORD error = GetLastError();
    if (IsMediumFull(error)) return DiskError::kMediumFull;
    return DiskError::kNone;  // a medium that cannot reserve room
  }

  DiskError Truncate(std::int64_t length) override {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = length;
    if (SetFileInformationByHandle(handle_, FileEndOfFileInfo, &end, sizeof end)) {
      return DiskError::kNone;
    }
    return WriteFailure(GetLastError());
  }

  DiskError Sync() override {
    if (FlushFileBuffers(handle_)) return DiskError::kNone;
    const DWORD error = GetLastError();
    // A file opened for reading only, or a medium that cannot be flushed.
    if (error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_FUNCTION ||
        error == ERROR_NOT_SUPPORTED) {
      return DiskError::kNone;
    }
    return IsMediumFull(error) ? DiskError::kMediumFull : DiskError::kDeviceIo;
  }

  DiskError CheckName() override {
    // Still the same file under the name: opened anew by it (not a link
    // followed to something else), the same volume and file index.
    HANDLE named = CreateFileW(windows::Wide(path_).c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE) return DiskError::kNameLost;
    std::optional<FileIdentity> identity = IdentityOf(named);
    CloseHandle(named);
    if (!identity) return DiskError::kDeviceIo;
    if (*identity != identity_) return DiskError::kNameLost;
    // A file deleted while open (on Windows it lingers under its name until
    // closed) is gone all the same.
    FILE_STANDARD_INFO standard{};
    if (GetFileInformationByHandleEx(handle_, FileStandardInfo, &standard, sizeof standard) &&
        standard.DeletePending) {
      return DiskError::kNameLost;
    }
    return DiskError::kNone;
  }

  void TouchModified() override {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // A time that cannot be set leaves the file's bytes as they are: at
    // worst the next run offers another file first.
    SetFileTime(handle_, nullptr, nullptr, &now);
  }

  DiskError Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return DiskError::kNone;
    const bool closed = CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
    if (!closed) return IsMediumFull(GetLastError()) ? DiskError::kMediumFull : DiskError::kDeviceIo;
    return DiskError::kNone;
  }

 private:
  HANDLE handle_;
  std::string path_;  // as resolved at the open
  FileIdentity identity_;
};

}  // namespace

DiskFile::Opened DiskFile::Open(const std::string& name) {
  if (name.empty() || IsBadFileName(name) || HasWildcard(name)) return {nullptr, DiskError::kBadName};
  std::optional<ResolvedPath> resolved;
  try {
    resolved = ResolveName(name);
  } catch (const OutOfFileHandles&) {
    return {nullptr, DiskError::kTooManyFiles};
  }
  // A directory on the way is missing, or the file itself: the run found it a
  // moment ago, so gone now (deleted by another program) it is not made anew.
  if (!resolved || !resolved->exists) return {nullptr, DiskError::kNotWritable};
  // A device name (NUL.900, COM1.910) is never opened: opening a port
  // already talks to it.
  const SplitName split = SplitPath(name);
  if (split.last.empty() || windows::IsReservedDeviceName(split.last)) {
    return {nullptr, DiskError::kNotWritable};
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
      return {nullptr, OpenFailure(first)};
    }
    handle = OpenHandle(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (handle == INVALID_HANDLE_VALUE) return {nullptr, OpenFailure(GetLastError())};
  }
  // A device or a folder is no data file, whatever its name.
  BY_HANDLE_FILE_INFORMATION info;
  std::optional<FileIdentity> identity;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
      !(identity = IdentityOf(handle))) {
    CloseHandle(handle);
    return {nullptr, DiskError::kNotWritable};
  }

  return {std::make_unique<WindowsDiskFile>(handle, writable, locked_by_other, resolved->path, *identity),
          DiskError::kNone};
}

}  // namespace orv::platform
