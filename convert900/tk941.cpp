#include "convert900/tk941.h"

#include "convert900/code_lowering.h"
#include "convert900/kpg25d_lists.h"

namespace orv {

void ConvertTk941(Run& run, const std::string& data_file_name) {
  RunLoweringConverter(run, data_file_name, kTk941Radio, kTk941Window, [](RadioDataFile& file, auto&& lower) {
    WalkKpg25dLists(file, [&lower](const Kpg25dRecord& record) { lower(Kpg25dRecordBytes(record)); });
  });
}

}  // namespace orv
