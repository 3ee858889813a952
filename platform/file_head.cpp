/*
 * Turns a failed name lookup into a file head with no bytes, size or path.
 */
#include "platform/file_head.h"

#include "platform/names.h"

namespace orv::platform {

FileHead HeadOfFailedLookup(const LookupFailed& failed) {
  FileHead head;
  // kDeviceIo, like any kind added later, falls through to kIo.
  head.error = failed.kind == LookupFailed::Kind::kNoAccess  ? HeadError::kNoAccess
               : failed.kind == LookupFailed::Kind::kBadName ? HeadError::kBadName
                                                             : HeadError::kIo;
  head.reason = failed.reason;
  return head;
}

}  // namespace orv::platform
