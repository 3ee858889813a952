/*
 * Opens a named file and returns its first bytes with its full size and resolved path, or an error
 * kind with the system's reason where one is given. The name is checked and looked up before the
 * open, and the open handle is checked again before the read. Failed lookups arrive as exceptions,
 * which ReadFileHead turns into the same kind of result.
 */
#include "platform/file_head.h"

#include <windows.h>

#include "platform/names.h"
#include "platform/windows/directory.h"
#include "platform/windows/read_head.h"
#include "platform/windows/wide.h"

namespace orv::platform {
namespace {

FileHead Refused(HeadError error, DWORD system_error = 0) {
  FileHead head;
  head.error = error;
  if (system_error != 0) head.reason = windows::ErrorText(system_error);
  return head;
}

FileHead ReadHeadOf(std::string_view name, std::int64_t max_bytes) {
  if (name.empty() || IsBadFileName(name) || HasWildcard(name)) return Refused(HeadError::kBadName);
  std::optional<ResolvedPath> resolved = ResolveName(name);
  // The presence test first: a lookup that failed is not a missing file.
  const bool present = OrdinaryFileExists(name);
  if (!resolved || !resolved->exists) return Refused(HeadError::kMissing);
  // A folder resolves as existing but fails the presence test, so it ends here and not as missing.
  if (!present) return Refused(HeadError::kNotOrdinary);

  // Others may go on reading and writing it: this is a look, not a hold.
  HANDLE file = CreateFileW(windows::Wide(resolved->path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const bool refused = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
                         error == ERROR_LOCK_VIOLATION;
    return Refused(refused ? HeadError::kNoAccess : HeadError::kIo, error);
  }
  BY_HANDLE_FILE_INFORMATION info;
  LARGE_INTEGER size;
  // Asked of the handle, so the answer holds for what was opened even if the name changed hands
  // after the lookup.
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !GetFileSizeEx(file, &size)) {
    CloseHandle(file);
    return Refused(HeadError::kNotOrdinary);
  }

  FileHead head;
  head.size = size.QuadPart;
  head.path = resolved->path;
  // With max_bytes 128, a 300-byte file gives 128 here while head.size stays 300.
  const std::int64_t wanted = head.size < max_bytes ? head.size : max_bytes;
  const DWORD error = ReadHead(file, wanted, head.bytes);
  CloseHandle(file);
  // Refused builds a fresh result, so bytes read before the error are dropped.
  if (error != 0) return Refused(HeadError::kIo, error);
  return head;
}

}  // namespace

FileHead ReadFileHead(std::string_view name, std::int64_t max_bytes) {
  try {
    return ReadHeadOf(name, max_bytes);
  } catch (const OutOfFileHandles&) {
    // The exception is thrown without a code, so the reason text is made from this one.
    return Refused(HeadError::kIo, ERROR_TOO_MANY_OPEN_FILES);  // the folder could not be read
  } catch (const LookupFailed& failed) {
    return HeadOfFailedLookup(failed);
  }
}

}  // namespace orv::platform
