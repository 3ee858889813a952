// orvantik-view's command line: what to show, for which files, and the exit
// code (0 shown, 1 a file that cannot be read or is not a data file orvantik
// converts, 2 bad usage).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_head.h"

namespace orv::view {

struct CommandResult {
  int exit_code = 0;
  std::string out;
  std::string err;
};

// Reads a file's first max_bytes bytes and its length (platform::ReadFileHead
// in the program).
using HeadReader =
    std::function<platform::FileHead(const std::string& name, std::int64_t max_bytes)>;

CommandResult RunViewCommand(const std::vector<std::string>& args, const HeadReader& read);

}  // namespace orv::view
