// The console of the real program: standard output and standard input, on a
// terminal or not.
#pragma once

#include <memory>

#include "platform/console_io.h"

namespace orv::platform {

std::unique_ptr<ConsoleIo> MakeStandardConsole();

}  // namespace orv::platform
