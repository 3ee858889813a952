#pragma once
#include <string>
namespace orv {
// TK-940 (KPG25D, extension 810).
void ConvertTk940(const std::string& data_file_name);
}  // namespace orv
