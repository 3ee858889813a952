#pragma once
#include <string>
namespace orv {
enum class Tk930Variant { kTk930, kTk930Hd };
// TK-930 (extension B80) and TK-930HD (extension F80), both KPG5D.
void ConvertTk930(const std::string& data_file_name, Tk930Variant variant);
}  // namespace orv
