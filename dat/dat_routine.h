#pragma once
#include <string>
namespace orv::dat {
// DAT files (extension DAT): tells KPG49D from KPG35D, asks batch or Tunedit,
// and ends every path through one ending that closes the file.
void DatRoutine(const std::string& data_file_name);
}  // namespace orv::dat
