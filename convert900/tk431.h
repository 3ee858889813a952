// TK-431 files (KPG16D, extension 900).
#pragma once

#include <string>
#include <string_view>

#include "runtime/run.h"

namespace orv {

inline constexpr std::string_view kTk431Radio = "TK-431";

void ConvertTk431(Run& run, const std::string& data_file_name);

}  // namespace orv
