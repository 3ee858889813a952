// orvantik-view's command line: what to show, for which files, and the exit
// code (0 shown or copy written, 1 a file that cannot be read or is not a data
// file orvantik converts, or a copy that cannot be written, 2 bad usage).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_head.h"
#include "platform/whole_file_write.h"

namespace orv::view {

struct CommandResult {
  int exit_code = 0;
  std::string out;
  std::string err;
};

// What the command does with files, the system's functions in the program.
struct ViewFiles {
  // Reads a file's first max_bytes bytes and its length (platform::ReadFileHead).
  std::function<platform::FileHead(const std::string& name, std::int64_t max_bytes)> read;
  // Writes a new file whole (platform::WriteWholeFile).
  std::function<platform::WholeWriteResult(const std::string& path,
                                           const std::vector<std::uint8_t>& bytes, bool replace)>
      write;
  // True when both paths are one existing file (platform::SameExistingFile).
  std::function<bool(const std::string& a, const std::string& b)> same_file;
};

CommandResult RunViewCommand(const std::vector<std::string>& args, const ViewFiles& files);

}  // namespace orv::view
