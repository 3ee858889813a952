#include "dat/dat_routine.h"

#include <cstdint>
#include <string>

#include "dat/dat_layout.h"
#include "dat/kpg35d_batch.h"
#include "dat/kpg49d_batch.h"
#include "dat/tunedit.h"
#include "runtime/console.h"
#include "runtime/data_file.h"

namespace orv::dat {
namespace {

bool SignatureIs(const VariantSignature& signature) {
  // Both bytes are read on every test, as the old program did.
  const int at_first = ReadByte(kSignatureFirstPosition);
  const int at_second = ReadByte(kSignatureSecondPosition);
  return at_first == signature.first && at_second == signature.second;
}

// Only a reply of exactly "e" or "E" chooses Tunedit; anything else, the
// empty reply included, runs the batch.
bool UserWantsTunedit() {
  const std::string reply =
      AskText("To enter Tunedit mode enter E, For Normal batch Hit Enter.");
  return reply == "e" || reply == "E";
}

}  // namespace

void DatRoutine(const std::string& data_file_name) {
  bool dat_handled = false;
  OpenRadioDataFile(data_file_name);
  if (SignatureIs(kKpg49dSignature)) {
    PrintLine("Proccessing data file for TK-x81 built using KPG49D..");
    if (UserWantsTunedit()) {
      Tunedit(DatVariant::kKpg49d, dat_handled);
    } else {
      RunKpg49dBatch(dat_handled);
    }
  } else if (SignatureIs(kKpg35dSignature)) {
    PrintLine("Proccessing data file for TK-481 built using KPG35D..");
    if (UserWantsTunedit()) {
      Tunedit(DatVariant::kKpg35d, dat_handled);
    } else {
      RunKpg35dBatch(dat_handled);
    }
  }
  // Every path ends here: close, and name a file that no batch or Tunedit took.
  CloseRadioDataFile();
  if (!dat_handled) PrintLine("File not supported...");
}

}  // namespace orv::dat
