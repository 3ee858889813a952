/*
 * Builds a fresh set per call, so a caller can add SIGWINCH to its own.
 */
#include "platform/posix/stop_signal_set.h"

namespace orv::platform {

sigset_t StopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace orv::platform
