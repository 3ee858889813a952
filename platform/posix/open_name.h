// Opening a file by its DOS name, the one way every POSIX platform file does
// it: the name checked, each component resolved, the open retried after a
// signal, the descriptor owned, and only an ordinary file kept.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/posix/descriptors.h"

namespace orv::platform {

enum class NameOpenError {
  kNone,
  kBadName,      // not a file name (wildcards and an empty name included)
  kMissing,      // nothing of that name (or a directory on the way is missing)
  kNotOrdinary,  // a directory, a device, a FIFO...
  kSystem,       // the system refused the open: see system_error
};

struct OpenedName {
  UniqueFd fd;
  NameOpenError error = NameOpenError::kNone;
  int system_error = 0;  // the errno of a refused open
  std::string path;      // the path the name resolved to
  struct stat st {};     // of the open file
};

// The path a name designates on this system, when it names an existing entry.
struct ResolvedName {
  NameOpenError error = NameOpenError::kNone;
  std::string path;
};
ResolvedName ResolveExistingName(std::string_view name);

// Opens path with flags (O_CLOEXEC, O_NOCTTY and O_NONBLOCK added, so that a
// FIFO or a device put in the file's place cannot hold the open) and keeps it
// only when it is an ordinary file; O_NONBLOCK is cleared again then.
OpenedName OpenOrdinaryPath(const std::string& path, int flags);

// Both: the name resolved, then opened as an ordinary file.
OpenedName OpenOrdinaryName(std::string_view name, int flags);

}  // namespace orv::platform
