// The lines every run shows after the file is chosen.
#pragma once

#include "runtime/console.h"

namespace orv {

void PrintBanner(Console& console);

}  // namespace orv
