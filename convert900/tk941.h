#pragma once
#include <string>
namespace orv {
// TK-941 (KPG25D, extension 910).
void ConvertTk941(const std::string& data_file_name);
}  // namespace orv
