/*
 * Writes a whole byte string to descriptor 1 or 2 and turns the number from WriteAll into a
 * result: 0 is success, kNothingWritten and system errors become text.
 */
#include "platform/standard_output.h"

#include <cstring>

#include "platform/posix/descriptors.h"

namespace orv::platform {
namespace {

StandardWrite WriteWhole(int fd, std::string_view bytes) {
  const int error = WriteAll(fd, bytes);
  if (error == 0) return {};
  return {false, error == kNothingWritten ? "nothing could be written" : std::strerror(error)};
}

}  // namespace

StandardWrite WriteStandardOutput(std::string_view bytes) { return WriteWhole(1, bytes); }
StandardWrite WriteStandardError(std::string_view bytes) { return WriteWhole(2, bytes); }

}  // namespace orv::platform
