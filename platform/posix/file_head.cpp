/*
 * Reads the first bytes of an ordinary file, with its full size and path, or gives the reason why
 * not. ReadHeadOf resolves the name, tests presence, opens and reads, and turns each failure into
 * a FileHead; ReadFileHead catches what the lookups throw, so those failures reach the caller as
 * results too.
 */
#include "platform/file_head.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/names.h"
#include "platform/posix/open_name.h"
#include "platform/posix/read_head.h"

namespace orv::platform {
namespace {

FileHead Refused(HeadError error, int system_error = 0) {
  FileHead head;
  head.error = error;
  if (system_error != 0) head.reason = std::strerror(system_error);
  return head;
}

FileHead ReadHeadOf(std::string_view name, std::int64_t max_bytes) {
  const ResolvedName resolved = ResolveExistingName(name);
  if (resolved.error == NameOpenError::kBadName) return Refused(HeadError::kBadName);
  // The presence test first: a lookup that failed is not a missing file.
  const bool present = OrdinaryFileExists(name);
  if (resolved.error != NameOpenError::kNone) return Refused(HeadError::kMissing);
  if (!present) return Refused(HeadError::kNotOrdinary);

  const OpenedName opened = OpenOrdinaryPath(resolved.path, O_RDONLY);
  if (opened.error == NameOpenError::kSystem) {
    const int error = opened.system_error;
    const bool refused = error == EACCES || error == EPERM;
    return Refused(refused ? HeadError::kNoAccess : HeadError::kIo, error);
  }
  // The type is judged again on the opened file, because the name may have changed hands since the
  // presence test.
  if (opened.error != NameOpenError::kNone) return Refused(HeadError::kNotOrdinary);

  FileHead head;
  head.size = opened.st.st_size;
  head.path = resolved.path;
  // The smaller of size and limit: with a limit of 4096, a file of 100 bytes asks for 100 and one
  // of 10000 for 4096, while head.size stays 10000.
  const std::int64_t wanted = opened.st.st_size < max_bytes ? opened.st.st_size : max_bytes;
  const int error = ReadHead(opened.fd.get(), wanted, head.bytes);
  // Returns a fresh FileHead, so bytes read before the failure are not passed on.
  if (error != 0) return Refused(HeadError::kIo, error);
  return head;
}

}  // namespace

FileHead ReadFileHead(std::string_view name, std::int64_t max_bytes) {
  try {
    return ReadHeadOf(name, max_bytes);
  } catch (const OutOfFileHandles&) {
    return Refused(HeadError::kIo, EMFILE);  // the folder could not be read
  } catch (const LookupFailed& failed) {
    return HeadOfFailedLookup(failed);
  }
}

}  // namespace orv::platform
