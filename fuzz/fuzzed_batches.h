// Every converter that the fuzz targets run, with the model of its rules
// that judges it: one table, so that each target runs the converters of its
// layout from it and the tests can tell a radio whose converter no target
// runs.
#pragma once

#include <span>

#include "driver/models.h"
#include "fuzz/batch_check.h"

namespace orv::fuzz {

// The fuzz target that runs a converter: one for each layout.
enum class FuzzTarget { kKpg16d, kKpg25d, kKpg5d, kDat };

struct FuzzedBatch {
  const char* converter;  // as a finding names it: "TK-431"
  FuzzTarget target;
  ModelRoutine routine;   // as the model table holds it
  ModelOutcome (*model)(const Bytes& file);
  BatchProperties properties;
};

std::span<const FuzzedBatch> FuzzedBatches();

// Holds each converter of the target to its model on the input (a breach
// ends the process, as CheckBatch does).
void CheckTargetBatches(FuzzTarget target, const Bytes& input);

}  // namespace orv::fuzz
