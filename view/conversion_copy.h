// The very conversion orvantik would run, on an in-memory copy of the file:
// the same converter, the same walk and rules, its output kept instead of
// shown, and the DAT mode question answered with an empty reply (the batch).
#pragma once

#include <optional>
#include <string>

#include "view/view_model.h"

namespace orv::view {

struct ConversionRun {
  Bytes after;                         // the copy as the converter left it
  std::optional<std::string> failure;  // the failure report's text, when the run would end in one
  std::string last_line;               // the last line the converter printed
  long change_count = 0;               // the changes a DAT batch counts and prints
};

ConversionRun ConvertCopy(const ViewModel& model, const std::string& name, const Bytes& before);

}  // namespace orv::view
