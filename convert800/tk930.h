// TK-930 (extension B80) and TK-930HD (extension F80) files, both KPG5D: one
// converter over the two grids.
#pragma once

#include <string>

#include "runtime/run.h"

namespace orv {

void ConvertTk930(Run& run, const std::string& data_file_name);
void ConvertTk930Hd(Run& run, const std::string& data_file_name);

}  // namespace orv
