#pragma once
#include <string>
namespace orv {
// TK-431 (KPG16D, extension 900).
void ConvertTk431(const std::string& data_file_name);
}  // namespace orv
