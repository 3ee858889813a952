#include "platform/file_head.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/data_file_names.h"
#include "platform/names.h"
#include "platform/read_head.h"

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
  // Found as orvantik finds the file it converts.
  const FoundDataFile found = FindDataFile(name);
  if (!found.present) {
    std::optional<ResolvedPath> resolved = ResolveName(name);
    return Refused(resolved && resolved->exists ? HeadError::kNotOrdinary : HeadError::kMissing);
  }

  int fd;
  do {
    // O_NONBLOCK: a FIFO put in the file's place must not hold the open.
    fd = open(found.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;
    const bool refused = error == EACCES || error == EPERM;
    return Refused(refused ? HeadError::kNoAccess : HeadError::kIo, error);
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Refused(HeadError::kNotOrdinary);
  }

  FileHead head;
  head.size = st.st_size;
  head.path = found.path;
  const std::int64_t wanted = st.st_size < max_bytes ? st.st_size : max_bytes;
  const int error = ReadHead(fd, wanted, head.bytes);
  close(fd);
  if (error != 0) return Refused(HeadError::kIo, error);
  return head;
}

}  // namespace orv::platform
