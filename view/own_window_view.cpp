#include "view/own_window_view.h"

#include "platform/terminal_text.h"
#include "view/reports.h"
#include "view/table.h"
#include "view/verdict.h"

namespace orv::view {
namespace {

constexpr std::string_view kHowToPreview =
    "To see every channel of a file before and after the conversion, drop the file\n"
    "on orvantik-view.exe. To convert it, drop it on orvantik.exe (keep a copy of\n"
    "the file first).\n";

bool HoldsAnOption(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "/?" || (arg.size() >= 2 && arg[0] == '-')) return true;
  }
  return false;
}

// One line of the folder's list: the file, its radio and what the radio
// would transmit after the conversion (the preview's verdict, and the failure
// report a damaged file would end with); or why it is not taken, for a file
// whose extension is a radio's.
std::optional<std::string> FolderLine(const std::string& name, const ViewFiles& files) {
  if (ModelForName(name) == nullptr) return std::nullopt;  // not a radio's file at all
  // Why the file is not taken is said as its preview would say it.
  std::string problem;
  const std::optional<LoadedFile> file = Load(name, kDiffReadLimit, files, problem);
  if (!file) return problem;
  const ViewModel& model = file->model;
  const PreviewFindings preview = PreviewOf(model, file->facts);
  std::string line = file->facts.name + ": ";
  line.append(model.radio).append(" (").append(model.package).append("). ");
  line.append(VerdictOf(preview.counts, preview.trunked_moving, TableBelow::kNone,
                        preview.shared_records));
  if (preview.survey.refusal) line.append(" ").append(RefusalText(*preview.survey.refusal));
  if (preview.run.failure) {
    line.append(" The conversion would stop with \"").append(*preview.run.failure).append("\".");
  }
  return line;
}

// A line of the folder's list broken to fit the window's 80 columns with
// its indent, the lines after the first indented further.
std::string Indented(const std::string& line) {
  const std::string whole = Wrapped(line, 77);
  const std::size_t first_end = whole.find('\n') + 1;
  std::string indented = "  " + whole.substr(0, first_end);
  std::string rest = whole.substr(first_end);
  for (char& c : rest) {
    if (c == '\n') c = ' ';
  }
  while (!rest.empty() && rest.back() == ' ') rest.pop_back();
  if (rest.empty()) return indented;
  const std::string continued = Wrapped(rest, 73);
  for (std::size_t at = 0; at < continued.size();) {
    const std::size_t end = continued.find('\n', at) + 1;
    indented.append("      ").append(continued, at, end - at);
    at = end;
  }
  return indented;
}

CommandResult FolderList(const std::vector<std::string>& folder_files, const ViewFiles& files) {
  std::string lines;
  for (const std::string& name : folder_files) {
    if (std::optional<std::string> line = FolderLine(name, files)) lines += Indented(*line);
  }
  if (lines.empty()) {
    return {kExitShown, std::string("No radio data file is in this folder.\n").append(kHowToPreview),
            ""};
  }
  std::string text =
      "The radio data files in this folder, and what the conversion would do with\n"
      "their channels (the files are not changed):\n";
  return {kExitShown, text.append(lines).append("\n").append(kHowToPreview), ""};
}

}  // namespace

std::optional<std::vector<CommandResult>> OwnWindowView(
    const std::vector<std::string>& args, const ViewFiles& files,
    const std::vector<std::string>& folder_files) {
  if (HoldsAnOption(args)) return std::nullopt;
  if (args.empty()) return std::vector<CommandResult>{FolderList(folder_files, files)};
  std::vector<CommandResult> parts;
  for (const std::string& name : args) {
    CommandResult part = RunViewCommand({"--preview", "--", name}, files);
    // A blank line between two files' previews (built, not inserted: g++ 12
    // takes an insert at the front for an overlapping copy).
    if (!parts.empty()) part.out = std::string(1, '\n').append(part.out);
    parts.push_back(std::move(part));
  }
  return parts;
}

int OwnWindowExitStatus(const std::vector<CommandResult>& parts, bool shown) {
  int status = kExitShown;
  for (const CommandResult& part : parts) {
    const int one = ExitStatus(part, shown);
    if (status == kExitShown) status = one;
  }
  return status;
}

}  // namespace orv::view
