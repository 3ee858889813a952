#include "view/own_window_view.h"

#include "platform/terminal_text.h"
#include "view/reports.h"
#include "view/table.h"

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

// "9 move into band, 1 stays in band, 2 stay outside band": the preview's
// counts, the empty entries left out.
std::string CountsInWords(const PreviewFindings& preview) {
  std::string text;
  for (EntryStatus status : kAllStatuses) {
    const auto found = preview.counts.find(status);
    if (status == EntryStatus::kEmpty || found == preview.counts.end() || found->second == 0) {
      continue;
    }
    // Appended, not added: g++ 12 takes "x" + a temporary for an overlapping copy.
    if (!text.empty()) text.append(", ");
    text.append(std::to_string(found->second)).append(" ").append(StatusText(status));
  }
  return text.empty() ? "no channel" : text;
}

// One line of the folder's list: the file, its radio and what the
// conversion would do; or why it is not taken, for a file whose extension is
// a radio's.
std::optional<std::string> FolderLine(const std::string& name, const ViewFiles& files) {
  if (ModelForName(name) == nullptr) return std::nullopt;  // not a radio's file at all
  const std::string shown = platform::ShownForTerminal(name);
  const platform::FileHead head = files.read(name, kDiffReadLimit);
  std::string line = shown + ": ";
  if (head.error != platform::HeadError::kNone) return line.append("cannot be read");
  const Recognition recognition = RecogniseModel(name, head.bytes);
  if (!recognition.model) return line.append(recognition.why_not);
  const ViewModel& model = *recognition.model;
  const PreviewFindings preview = PreviewOf(model, {shown, head.bytes, head.size});
  return line.append(model.radio).append(" (").append(model.package).append("), ").append(
      CountsInWords(preview));
}

CommandResult FolderList(const std::vector<std::string>& folder_files, const ViewFiles& files) {
  std::string lines;
  for (const std::string& name : folder_files) {
    // Each file's words fit the window's 80 columns, the rest indented.
    if (std::optional<std::string> line = FolderLine(name, files)) {
      std::string wrapped = Wrapped(*line, 74);
      for (std::size_t at = 0; at < wrapped.size(); at = wrapped.find('\n', at) + 1) {
        wrapped.insert(at, at == 0 ? "  " : "      ");
      }
      lines += wrapped;
    }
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
