/*
 * Turns a name into an open descriptor in two stages: the name is checked and resolved to an
 * existing path, then that path is opened and its type checked. A failure in the first stage is
 * passed on without any open being tried.
 */
#include "platform/posix/open_name.h"

#include <fcntl.h>

#include "platform/names.h"

namespace orv::platform {

ResolvedName ResolveExistingName(std::string_view name) {
  if (name.empty() || IsBadFileName(name) || HasWildcard(name)) {
    return {NameOpenError::kBadName, {}};
  }
  std::optional<ResolvedPath> resolved = ResolveName(name);
  if (!resolved || !resolved->exists) return {NameOpenError::kMissing, {}};
  return {NameOpenError::kNone, resolved->path};
}

OpenedName OpenOrdinaryPath(const std::string& path, int flags) {
  OpenedName opened;
  opened.path = path;
  const int all_flags = flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  // The mode 0666 matters only when flags ask for creation.
  opened.fd = UniqueFd(RetryOnSignal([&] { return open(path.c_str(), all_flags, 0666); }));
  if (!opened.fd.valid()) {
    opened.error = NameOpenError::kSystem;
    opened.system_error = errno;
    return opened;
  }
  // The type is read from the descriptor, so it describes the very file opened, whatever the path
  // names by now. A failed fstat also ends as kNotOrdinary.
  if (fstat(opened.fd.get(), &opened.st) != 0 || !S_ISREG(opened.st.st_mode)) {
    opened.fd.Reset();
    opened.error = NameOpenError::kNotOrdinary;
    return opened;
  }
  fcntl(opened.fd.get(), F_SETFL, fcntl(opened.fd.get(), F_GETFL) & ~O_NONBLOCK);
  return opened;
}

OpenedName OpenOrdinaryName(std::string_view name, int flags) {
  ResolvedName resolved = ResolveExistingName(name);
  if (resolved.error != NameOpenError::kNone) {
    OpenedName refused;
    refused.error = resolved.error;
    return refused;
  }
  return OpenOrdinaryPath(resolved.path, flags);
}

}  // namespace orv::platform
