#pragma once

#include <string>

#include "runtime/run.h"

namespace orv::dat {

// DAT files (extension DAT): tells KPG49D from KPG35D, asks batch or Tunedit,
// and ends every path through one ending that closes the file.
void DatRoutine(Run& run, const std::string& data_file_name);

}  // namespace orv::dat
