// The console control events as a waitable event, for the console's waits.
#pragma once

#include <windows.h>

namespace orv::platform::windows {

// Set (after the stop is held) when Ctrl+C, Ctrl+Break or the console closing
// arrives. A wait resets it, then takes any held stop, then waits: a stop
// arriving in between sets it again, so none is missed.
HANDLE StopEvent();

}  // namespace orv::platform::windows
