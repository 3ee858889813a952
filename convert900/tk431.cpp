#include "convert900/tk431.h"

#include "convert900/code_lowering.h"
#include "convert900/kpg16d_layout.h"

namespace orv {

void ConvertTk431(Run& run, const std::string& data_file_name) {
  RunLoweringConverter(run, data_file_name, kTk431Radio, kTk431Window, [](RadioDataFile& file, auto&& lower) {
    WalkKpg16dEntries(file, [&lower](const Kpg16dEntry& place) { lower(Kpg16dEntryBytes(place)); });
  });
}

}  // namespace orv
