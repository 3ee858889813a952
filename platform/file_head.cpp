/*
 * Reads the start of a file in stages: the spelling, the lookup, the ordinary-file test, the open
 * and the read. The first failure ends the work and returns a FileHead that holds the error and no
 * bytes.
 */
#include "platform/file_head.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/names.h"

namespace orv::platform {
namespace {

FileHead Refused(HeadError error, int system_error = 0) {
  FileHead head;
  head.error = error;
  if (system_error != 0) head.reason = std::strerror(system_error);
  return head;
}

}  // namespace

FileHead ReadFileHead(std::string_view name, std::int64_t max_bytes) {
  if (name.empty() || IsBadFileName(name) || HasWildcard(name)) return Refused(HeadError::kBadName);
  std::optional<ResolvedPath> resolved = ResolveName(name);
  if (!resolved || !resolved->exists) return Refused(HeadError::kMissing);
  if (!OrdinaryFileExists(name)) return Refused(HeadError::kNotOrdinary);

  int fd;
  do {
    // O_NONBLOCK: a FIFO put in the file's place must not hold the open.
    fd = open(resolved->path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;
    const bool refused = error == EACCES || error == EPERM;
    return Refused(refused ? HeadError::kNoAccess : HeadError::kIo, error);
  }
  struct stat st;
  // The file may have been replaced since the test by name, so the type is checked again on the
  // open descriptor itself.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Refused(HeadError::kNotOrdinary);
  }

  FileHead head;
  head.size = st.st_size;
  // With 10 bytes in the file and max_bytes 4, wanted is 4 while size stays 10.
  const std::int64_t wanted = st.st_size < max_bytes ? st.st_size : max_bytes;
  head.bytes.resize(static_cast<std::size_t>(wanted));
  std::int64_t got = 0;
  while (got < wanted) {
    ssize_t n = pread(fd, head.bytes.data() + got, static_cast<std::size_t>(wanted - got), got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, since close may change errno.
      const int error = errno;
      close(fd);
      return Refused(HeadError::kIo, error);
    }
    if (n == 0) break;  // the file shrank while being read
    got += n;
  }
  close(fd);
  // Cuts off the unread tail when the file turned out shorter than fstat said.
  head.bytes.resize(static_cast<std::size_t>(got));
  return head;
}

}  // namespace orv::platform
