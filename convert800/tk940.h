// TK-940 files (KPG25D, extension 810).
#pragma once

#include <string>
#include <string_view>

#include "runtime/run.h"

namespace orv {

inline constexpr std::string_view kTk940Radio = "TK-940";

void ConvertTk940(Run& run, const std::string& data_file_name);

}  // namespace orv
