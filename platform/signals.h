// Stop signals (SIGINT, SIGTERM, SIGHUP) are caught and held until a safe point
// (before the data file is written, where a batch's changes are dropped, or at
// a question), so that a file is never left half converted.
#pragma once

namespace orv::platform {

enum class StopRequest { kNone, kInterrupt, kTerminate };

// Catches the stop signals (without restarting interrupted reads) and ignores
// SIGXFSZ, so that a write past the file-size limit fails with EFBIG.
void InstallStopSignals();

// True when a stop signal has arrived and not been taken yet (no system call).
bool StopAsked();
// The flag behind StopAsked, non-zero while a stop is held, for a check
// between entries that costs no call.
const volatile int* StopAskedFlag();

// The stop asked for since the last call, and clears it (kInterrupt is
// SIGINT; kTerminate is SIGTERM or SIGHUP).
StopRequest TakeStopRequest();

// Ends the process as the held SIGTERM or SIGHUP would have (or the held
// SIGINT, when no other is held), after the terminal's modes are put back.
[[noreturn]] void DieOfHeldSignal();

}  // namespace orv::platform
