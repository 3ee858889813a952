#include "runtime/failure.h"

namespace orv {

void Fail(std::string_view text, FailurePlace where) {
  throw Failure{std::string(text), where};
}

std::string_view FailureText(platform::DiskError error) {
  using platform::DiskError;
  switch (error) {
    case DiskError::kBadName: return kBadFileName;
    case DiskError::kNotWritable:
    case DiskError::kNameLost: return kPathFileAccessError;
    case DiskError::kLockedByOther: return kPermissionDenied;
    case DiskError::kMediumFull: return kDiskFull;
    case DiskError::kTooManyFiles: return kTooManyFiles;
    case DiskError::kDeviceIo:
    case DiskError::kNone: break;
  }
  return kDeviceIoError;
}

void FailFor(platform::DiskError error, FailurePlace where) { Fail(FailureText(error), where); }

}  // namespace orv
