// TK-941 files (KPG25D, extension 910).
#pragma once

#include <string>
#include <string_view>

#include "runtime/run.h"

namespace orv {

inline constexpr std::string_view kTk941Radio = "TK-941";

void ConvertTk941(Run& run, const std::string& data_file_name);

}  // namespace orv
