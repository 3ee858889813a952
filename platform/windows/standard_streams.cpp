// A Windows program started without a standard handle gets the NUL device in
// its place: input at its end, output going nowhere. A broken pipe is an
// error of the write on Windows, never a signal, so nothing is needed for it.
#include "platform/standard_streams.h"

#include <windows.h>

namespace orv::platform {

void OpenClosedStandardStreams() {
  const DWORD which[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int i = 0; i < 3; ++i) {
    HANDLE handle = GetStdHandle(which[i]);
    // A handle that names nothing (wine hands one over for a closed
    // descriptor) counts as missing.
    bool usable = handle != nullptr && handle != INVALID_HANDLE_VALUE;
    if (usable) {
      SetLastError(NO_ERROR);
      usable = GetFileType(handle) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR;
    }
    if (usable && i > 0) {
      // An output that takes not even an empty write is none.
      DWORD written = 0;
      usable = WriteFile(handle, "", 0, &written, nullptr) ||
               GetLastError() != ERROR_INVALID_HANDLE;
    }
    if (usable) continue;
    HANDLE null_device =
        CreateFileW(L"NUL", i == 0 ? GENERIC_READ : GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (null_device != INVALID_HANDLE_VALUE) SetStdHandle(which[i], null_device);
  }
}

void KeepBrokenPipesFromEndingTheRun() {}

}  // namespace orv::platform
