/*
 * Reads up to a wanted number of bytes from the start of an open file, leaving the vector just as
 * long as what was read.
 */
#include "platform/windows/read_head.h"

namespace orv::platform {

DWORD ReadHead(HANDLE handle, std::int64_t wanted, std::vector<std::uint8_t>& bytes) {
  bytes.resize(static_cast<std::size_t>(wanted));
  std::int64_t got = 0;
  while (got < wanted) {
    // Each read carries its own offset, so the handle's current position does not matter.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(got);
    at.OffsetHigh = static_cast<DWORD>(got >> 32);
    const std::int64_t left = wanted - got;
    const DWORD ask = left > (1 << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD n = 0;
    if (!ReadFile(handle, bytes.data() + got, ask, &n, &at)) {
      const DWORD error = GetLastError();
      // A file that ends early gives fewer bytes, not an error.
      if (error == ERROR_HANDLE_EOF) break;
      bytes.resize(static_cast<std::size_t>(got));
      return error;
    }
    if (n == 0) break;
    got += n;
  }
  bytes.resize(static_cast<std::size_t>(got));
  return 0;
}

}  // namespace orv::platform
