// orvantik-view: shows what a radio data file holds and what orvantik would
// change in it, in MHz, without ever writing to the file; and writes the
// converted copy to another file when asked.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_head.h"
#include "platform/standard_streams.h"
#include "platform/whole_file_write.h"
#include "view/view_command.h"

int main(int argc, char** argv) {
  orv::platform::OpenClosedStandardStreams();
  orv::platform::KeepBrokenPipesFromEndingTheRun();
  std::vector<std::string> args(argv + 1, argv + argc);
  const orv::view::ViewFiles files{
      orv::platform::ReadFileHead,
      [](const std::string& path, const std::vector<std::uint8_t>& bytes, bool replace) {
        return orv::platform::WriteWholeFile(path, bytes, replace);
      },
      [](const std::string& a, const std::string& b) {
        return orv::platform::SameExistingFile(a, b);
      }};
  orv::view::CommandResult result = orv::view::RunViewCommand(args, files);
  std::fwrite(result.out.data(), 1, result.out.size(), stdout);
  std::fwrite(result.err.data(), 1, result.err.size(), stderr);
  if (std::fflush(stdout) != 0 && result.exit_code == 0) return 1;
  return result.exit_code;
}
