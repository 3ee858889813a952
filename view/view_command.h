// orvantik-view's command line: what to show, for which files, and the exit
// status.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "driver/models.h"
#include "platform/file_head.h"
#include "platform/whole_file_write.h"
#include "view/reports.h"

namespace orv::view {

// The exit statuses, as --help and the man page list them.
inline constexpr int kExitShown = 0;      // shown, or the copy written and its report shown
inline constexpr int kExitRefused = 1;    // a file unread or not converted, no copy written,
                                          // or standard output could not be written
inline constexpr int kExitBadUsage = 2;
inline constexpr int kExitCopyNotShown = 3;  // the copy is written; its report could not be shown

struct CommandResult {
  int exit_code = kExitShown;
  std::string out;
  std::string err;
  bool copy_written = false;  // a converted copy is complete and in place
};

// The exit status once out has gone to standard output, or could not
// (shown false): a report that cannot be shown is no success.
int ExitStatus(const CommandResult& result, bool shown);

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

// A file read and taken as a radio's: its facts and its model.
struct LoadedFile {
  FileFacts facts;
  ViewModel model;
  std::string path;
};
// Reads the first max_bytes of the file and recognises its radio; or nullopt,
// with why in problem ("NAME: Bad file name", "File NAME not found", or why
// the file is not a radio's), as the message for stderr.
std::optional<LoadedFile> Load(const std::string& name, std::int64_t max_bytes,
                               const ViewFiles& files, std::string& problem);

// The text of --help, naming the extension and radio of every model of models.
std::string ViewUsageText(std::span<const Model> models = kModels);

CommandResult RunViewCommand(const std::vector<std::string>& args, const ViewFiles& files);

}  // namespace orv::view
