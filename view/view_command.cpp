#include "view/view_command.h"

#include <optional>

#include "platform/terminal_text.h"
#include "view/reports.h"

namespace orv::view {
namespace {

constexpr int kShown = 0;
constexpr int kFileRefused = 1;
constexpr int kBadUsage = 2;

const char kUsage[] =
    "Usage: orvantik-view [--csv] FILE\n"
    "       orvantik-view [--csv] --preview FILE\n"
    "       orvantik-view [--csv] --diff BEFORE AFTER\n"
    "Shows, without changing anything, the channel entries of a radio data file\n"
    "with their frequencies in MHz, as orvantik finds them. The radio is told by\n"
    "the extension, in any case: 900 TK-431, 910 TK-941, 810 TK-940, B80 TK-930,\n"
    "F80 TK-930HD, DAT TK-481/981 (signature \"49\") or TK-481 (\"35\"). FILE is\n"
    "opened for reading only; its first 64 KiB are read.\n"
    "  --preview   runs the conversion on a copy in memory and shows, for each\n"
    "              entry, the frequency before and after and whether it moves\n"
    "              into 902-928 MHz (a DAT file as by the batch, not Tunedit),\n"
    "              then the count and how orvantik would end\n"
    "  --diff      compares a copy kept before converting with the converted file\n"
    "              (the first 16 MiB of each): the entries that differ, any other\n"
    "              byte that differs, and a change of length\n"
    "  --csv       the same tables as CSV, for a spreadsheet\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "An entry that \"moves outside band\" changes but does not land in the band:\n"
    "check it before loading the radio.\n"
    "Exit codes: 0 shown (also when the conversion would fail, and whatever\n"
    "--diff finds), 1 a file could not be read or is not a data file that\n"
    "orvantik converts, 2 bad usage.\n";

struct Request {
  enum class Mode { kView, kPreview, kDiff, kHelp, kVersion } mode = Mode::kView;
  Format format = Format::kText;
  std::vector<std::string> files;
};

CommandResult Usage(const std::string& problem) {
  return {kBadUsage, "", "orvantik-view: " + problem + "\nTry 'orvantik-view --help'.\n"};
}

// The request, or the usage error.
std::optional<Request> Parse(const std::vector<std::string>& args, CommandResult& error) {
  Request request;
  bool preview = false;
  bool diff = false;
  bool options_done = false;
  for (const std::string& arg : args) {
    if (options_done || arg.size() < 2 || arg[0] != '-') {
      request.files.push_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "--help" || arg == "-h") {
      request.mode = Request::Mode::kHelp;
      return request;
    } else if (arg == "--version") {
      request.mode = Request::Mode::kVersion;
      return request;
    } else if (arg == "--csv") {
      request.format = Format::kCsv;
    } else if (arg == "--preview") {
      preview = true;
    } else if (arg == "--diff") {
      diff = true;
    } else {
      error = Usage("unknown option '" + platform::ShownForTerminal(arg) + "'");
      return std::nullopt;
    }
  }
  if (preview && diff) {
    error = Usage("--preview and --diff cannot be used together");
    return std::nullopt;
  }
  request.mode = diff ? Request::Mode::kDiff : preview ? Request::Mode::kPreview : Request::Mode::kView;
  const std::size_t wanted = diff ? 2 : 1;
  if (request.files.size() != wanted) {
    error = Usage(diff ? "--diff needs two files: BEFORE AFTER" : "one FILE is needed");
    return std::nullopt;
  }
  return request;
}

std::string ReadProblem(const platform::FileHead& head) {
  switch (head.error) {
    case platform::HeadError::kNone: return "";
    case platform::HeadError::kBadName: return "not a usable file name";
    case platform::HeadError::kMissing: return "no such file";
    case platform::HeadError::kNotOrdinary: return "not an ordinary file";
    case platform::HeadError::kNoAccess: return "cannot be read: " + head.reason;
    case platform::HeadError::kIo: return "read error: " + head.reason;
  }
  return "cannot be read";
}

struct LoadedFile {
  FileFacts facts;
  ViewModel model;
};

// The file and its model, or the message for stderr.
std::optional<LoadedFile> Load(const std::string& name, std::int64_t max_bytes,
                               const HeadReader& read, std::string& problem) {
  // The name is shown in every report and message as a terminal may show it.
  const std::string shown = platform::ShownForTerminal(name);
  platform::FileHead head = read(name, max_bytes);
  if (head.error != platform::HeadError::kNone) {
    problem = shown + ": " + ReadProblem(head);
    return std::nullopt;
  }
  Recognition recognition = RecogniseModel(name, head.bytes);
  if (!recognition.model) {
    problem = shown + ": " + recognition.why_not;
    return std::nullopt;
  }
  return LoadedFile{{shown, std::move(head.bytes), head.size}, *recognition.model};
}

bool SameModel(const ViewModel& a, const ViewModel& b) {
  return a.SameRadioAs(b);
}

}  // namespace

CommandResult RunViewCommand(const std::vector<std::string>& args, const HeadReader& read) {
  CommandResult error;
  std::optional<Request> request = Parse(args, error);
  if (!request) return error;
  if (request->mode == Request::Mode::kHelp) return {kShown, kUsage, ""};
  if (request->mode == Request::Mode::kVersion) {
    return {kShown, std::string("orvantik-view ") + ORVANTIK_VERSION + "\n", ""};
  }

  std::vector<LoadedFile> files;
  for (const std::string& name : request->files) {
    std::string problem;
    const std::int64_t max_bytes =
        request->mode == Request::Mode::kDiff ? kDiffReadLimit : kReadLimit;
    std::optional<LoadedFile> file = Load(name, max_bytes, read, problem);
    if (!file) return {kFileRefused, "", "orvantik-view: " + problem + "\n"};
    files.push_back(std::move(*file));
  }
  switch (request->mode) {
    case Request::Mode::kPreview:
      return {kShown, PreviewReport(files[0].model, files[0].facts, request->format), ""};
    case Request::Mode::kDiff:
      if (!SameModel(files[0].model, files[1].model)) {
        return {kFileRefused, "",
                "orvantik-view: " + files[0].facts.name + " and " + files[1].facts.name +
                    " are not files of the same radio (" + files[0].model.radio + " " +
                    files[0].model.package + ", " + files[1].model.radio + " " +
                    files[1].model.package + ")\n"};
      }
      return {kShown, DiffReport(files[0].model, files[0].facts, files[1].facts, request->format),
              ""};
    default:
      return {kShown, ViewReport(files[0].model, files[0].facts, request->format), ""};
  }
}

}  // namespace orv::view
