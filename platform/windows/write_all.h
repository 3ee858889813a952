// Writing a whole buffer to a handle, the one way every Windows platform file
// does it.
#pragma once

#include <windows.h>

#include <cstddef>

namespace orv::platform::windows {

// Writes all of the bytes, going on after a short write, in pieces of at most
// 1 MiB. A pipe that takes nothing for now (full, and in no-wait mode) is
// given time and written again; any other handle that takes nothing has no
// room (ERROR_DISK_FULL). Returns ERROR_SUCCESS or the error of the write
// that failed; the bytes before it stay written.
DWORD WriteAll(HANDLE handle, const void* data, std::size_t size);

}  // namespace orv::platform::windows
