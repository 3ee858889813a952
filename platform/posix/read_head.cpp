/*
 * Reads with pread at explicit offsets, so the descriptor's own file position neither matters nor
 * moves.
 */
#include "platform/posix/read_head.h"

#include <errno.h>
#include <unistd.h>

#include "platform/posix/descriptors.h"

namespace orv::platform {

int ReadHead(int fd, std::int64_t wanted, std::vector<std::uint8_t>& bytes) {
  bytes.resize(static_cast<std::size_t>(wanted));
  std::int64_t got = 0;
  while (got < wanted) {
    const ssize_t n = RetryOnSignal(
        [&] { return pread(fd, bytes.data() + got, static_cast<std::size_t>(wanted - got), got); });
    if (n < 0) return errno;
    // End of file: with 100 wanted and 60 read, bytes is cut to 60.
    if (n == 0) break;
    got += n;
  }
  bytes.resize(static_cast<std::size_t>(got));
  return 0;
}

}  // namespace orv::platform
