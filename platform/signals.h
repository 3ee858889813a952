// Stop signals (SIGINT, SIGTERM, SIGHUP) are caught and held until a safe point
// (between entries, or at a question), so that no entry is left half written.
#pragma once

namespace orv::platform {

enum class StopRequest { kNone, kInterrupt, kTerminate };

// Catches the stop signals (without restarting interrupted reads) and ignores
// SIGXFSZ, so that a write past the file-size limit fails with EFBIG.
void InstallStopSignals();

// The stop asked for since the last call, and clears it (kInterrupt is
// SIGINT; kTerminate is SIGTERM or SIGHUP).
StopRequest TakeStopRequest();

// True when a stop signal has arrived and not been taken yet.
bool StopIsHeld();

// Ends the process as the held SIGTERM or SIGHUP would have (or the held
// SIGINT, when no other is held), after the terminal's modes are put back.
[[noreturn]] void DieOfHeldSignal();

}  // namespace orv::platform
