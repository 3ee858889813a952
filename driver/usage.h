// The text of orvantik --help.
#pragma once

#include <span>
#include <string>

#include "driver/models.h"

namespace orv {

// The usage, the radio of each extension (from the model table), how a run
// goes and the exit codes; every line fits an 80-column console.
std::string UsageText(std::span<const Model> models = kModels);

}  // namespace orv
