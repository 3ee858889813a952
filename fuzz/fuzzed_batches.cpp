#include "fuzz/fuzzed_batches.h"

#include <array>

namespace orv::fuzz {
namespace {

ModelOutcome ModelTk930Grid(const Bytes& file) { return ModelTk930(file, false); }
ModelOutcome ModelTk930HdGrid(const Bytes& file) { return ModelTk930(file, true); }

const std::array<FuzzedBatch, 6> kFuzzedBatches = {{
    {"TK-431", FuzzTarget::kKpg16d, ConvertTk431, ModelTk431,
     {.idempotent = true, .never_lengthens = false}},
    {"TK-941", FuzzTarget::kKpg25d, ConvertTk941, ModelTk941,
     {.idempotent = true, .never_lengthens = false}},
    // A TK-940 code raised from below 0x72E0 is raised again by a second run.
    {"TK-940", FuzzTarget::kKpg25d, ConvertTk940, ModelTk940,
     {.idempotent = false, .never_lengthens = false}},
    {"TK-930", FuzzTarget::kKpg5d, ConvertTk930, ModelTk930Grid,
     {.idempotent = true, .never_lengthens = false}},
    {"TK-930HD", FuzzTarget::kKpg5d, ConvertTk930Hd, ModelTk930HdGrid,
     {.idempotent = true, .never_lengthens = false}},
    {"DAT batch", FuzzTarget::kDat, dat::DatRoutine, ModelDatBatch,
     {.idempotent = true, .never_lengthens = true}},
}};

}  // namespace

std::span<const FuzzedBatch> FuzzedBatches() { return kFuzzedBatches; }

void CheckTargetBatches(FuzzTarget target, const Bytes& input) {
  for (const FuzzedBatch& batch : kFuzzedBatches) {
    if (batch.target != target) continue;
    // Enter at the DAT mode question: the batch.
    CheckBatch(batch.converter, input, batch.routine, batch.model, batch.properties,
               target == FuzzTarget::kDat ? std::vector<std::string>{""} : std::vector<std::string>{});
  }
}

}  // namespace orv::fuzz
