// The stop signals as a POSIX signal set, for the platform files that block
// them around a wait.
#pragma once

#include <signal.h>

namespace orv::platform {

// SIGINT, SIGTERM and SIGHUP.
sigset_t StopSignalSet();

}  // namespace orv::platform
