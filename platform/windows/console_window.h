// Whether anybody can see this process's console, and whether the run has
// already asked for its last key there.
#pragma once

namespace orv::platform::windows {

// True when the console has a window that is shown. A console made with
// CREATE_NO_WINDOW (a scheduled task, a front end) has no window, and one
// that a front end hides shows nothing: a key wait there would last for ever.
// Under wine, whose console on a Unix terminal keeps a window it never
// shows, a window that exists counts: the terminal shows the text.
bool ConsoleWindowIsShown();

// The key wait of a failure report or of "*Break*" ends the run: once it was
// shown and answered, the window of the program's own waits no second time.
void NoteLastKeyWaited();

}  // namespace orv::platform::windows
