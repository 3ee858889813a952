#include "platform/standard_output.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>

namespace orv::platform {
namespace {

StandardWrite WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{fd, POLLOUT, 0};
      poll(&out, 1, -1);
      continue;
    }
    if (n <= 0) return {false, n < 0 ? std::strerror(errno) : "nothing could be written"};
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace

StandardWrite WriteStandardOutput(std::string_view bytes) { return WriteAll(1, bytes); }
StandardWrite WriteStandardError(std::string_view bytes) { return WriteAll(2, bytes); }

}  // namespace orv::platform
