/*
 * Hands the buffer to WriteFile piece by piece, moving the pointer on and the remaining size down
 * by what each call took; a size of 0 makes no call and succeeds.
 */
#include "platform/windows/write_all.h"

namespace orv::platform::windows {

DWORD WriteAll(HANDLE handle, const void* data, std::size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const DWORD ask = size > (1u << 20) ? (1u << 20) : static_cast<DWORD>(size);
    DWORD n = 0;
    if (!WriteFile(handle, at, ask, &n, nullptr)) return GetLastError();
    if (n == 0) {
      if (GetFileType(handle) != FILE_TYPE_PIPE) return ERROR_DISK_FULL;
      Sleep(10);
      continue;
    }
    at += n;
    size -= n;
  }
  return ERROR_SUCCESS;
}

}  // namespace orv::platform::windows
