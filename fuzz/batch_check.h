// Runs a converter on file bytes held in memory, with its console captured,
// and holds the outcome against the model of its rules. A breach of any
// property is reported on standard error and ends the process (a finding).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/model_file.h"
#include "runtime/run.h"

namespace orv::fuzz {

using Converter = std::function<void(Run& run, const std::string& data_file_name)>;
using Model = std::function<ModelOutcome(const Bytes& file)>;

struct BatchProperties {
  // A second pass over the converter's own output changes nothing (checked
  // where no entry's write is read by another entry or as a table).
  bool idempotent = false;
  // The file never grows (DAT batches refuse what lies past the end).
  bool never_lengthens = false;
};

// Every byte, the failure and the screen as the model has them; only named
// positions changed; no lengthening where none may be; the second pass.
void CheckBatch(const char* converter, const Bytes& input, const Converter& convert,
                const Model& model, BatchProperties properties,
                const std::vector<std::string>& replies = {});

}  // namespace orv::fuzz
