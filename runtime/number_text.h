// The printed form of a single-precision number.
#pragma once

#include <string>

namespace orv {

// The number text of a single-precision value: sign position, digits, one blank.
std::string NumberText(float value);

}  // namespace orv
