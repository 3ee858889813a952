#include "platform/own_window.h"

namespace orv::platform {

// A terminal window belongs to the shell that started the program.
void KeepOwnWindowUntilAKey() {}

}  // namespace orv::platform
