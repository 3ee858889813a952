#include "dat/dat_routine.h"

#include <cstdint>
#include <string>

#include "dat/dat_layout.h"
#include "dat/kpg35d_batch.h"
#include "dat/kpg49d_batch.h"
#include "dat/tunedit.h"

namespace orv::dat {
namespace {

bool SignatureIs(RadioDataFile& file, const VariantSignature& signature) {
  // Both bytes are read on every test, as the old program did.
  const int at_first = file.ReadByte(signature.first_position);
  const int at_second = file.ReadByte(signature.second_position);
  return signature.Matches(at_first, at_second);
}

// Only a reply of exactly "e" or "E" chooses Tunedit; anything else, the
// empty reply included, runs the batch.
bool UserWantsTunedit(Console& console) {
  const std::string reply =
      console.AskText("To enter Tunedit mode enter E, For Normal batch Hit Enter.");
  return reply == "e" || reply == "E";
}

bool RunBatch(Run& run, DatVariant variant) {
  return variant == DatVariant::kKpg49d ? RunKpg49dBatch(run) : RunKpg35dBatch(run);
}

}  // namespace

void DatRoutine(Run& run, const std::string& data_file_name) {
  bool dat_handled = false;
  run.file.Open(data_file_name);
  for (const DatPackage& package : kDatPackages) {
    if (!SignatureIs(run.file, package.signature)) continue;
    run.console.PrintLine("Proccessing data file for " + std::string(package.radio) +
                          " built using " + std::string(package.package) + "..");
    if (UserWantsTunedit(run.console)) {
      Tunedit(run, package.variant);
      dat_handled = true;  // Tunedit's completion line has said how it ended
    } else {
      dat_handled = RunBatch(run, package.variant);
    }
    break;
  }
  // Every path ends here: close, and name a file that no batch or Tunedit took.
  run.file.Close();
  if (!dat_handled) run.console.PrintLine("File not supported...");
}

}  // namespace orv::dat
