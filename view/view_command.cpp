#include "view/view_command.h"

#include <optional>

#include "platform/ascii.h"
#include "platform/terminal_text.h"
#include "view/reports.h"
#include "view/table.h"

namespace orv::view {
namespace {

// The help; "@models\n" stands for the paragraph that names each model's
// extension and radio, from the model table.
constexpr std::string_view kUsage =
    "Usage: orvantik-view [--csv] [--bytes] FILE\n"
    "       orvantik-view [--csv] [--bytes] --preview FILE\n"
    "       orvantik-view [--csv] [--bytes] --warnings FILE\n"
    "       orvantik-view [--csv] [--bytes] --diff BEFORE AFTER\n"
    "       orvantik-view [--force] [--preview] --convert-to OUT FILE\n"
    "@models\n"
    "  --preview     runs the conversion on a copy in memory and shows, for each\n"
    "                entry, the frequency before and after and whether it moves\n"
    "                into 902-928 MHz (a DAT file as by the batch, not Tunedit),\n"
    "                then the count and how orvantik would end; first, in a sentence\n"
    "                or two, what moves where. Rows marked ! warn: part of the\n"
    "                channel outside 902-928 MHz (at the band edge), or outside it\n"
    "  --warnings    the preview, listing only the rows that warn\n"
    "  --diff        compares a copy kept before converting with the converted file\n"
    "                (the first 16 MiB of each): the entries that differ, any other\n"
    "                byte that differs, and a change of length\n"
    "  --convert-to OUT\n"
    "                writes the converted copy of FILE to OUT, exactly as orvantik\n"
    "                would convert it (DAT files: the batch), and leaves FILE as it\n"
    "                is: a dry run and a backup in one step. OUT is written whole or\n"
    "                not at all; an existing OUT is refused\n"
    "  --force       with --convert-to: replaces an existing OUT that is a regular\n"
    "                file (never a link, a folder, a device, a fifo or a socket)\n"
    "  --bytes       the tables also show each entry's position and stored bytes\n"
    "  --csv         one CSV table for a spreadsheet (File, Model, Where, Position,\n"
    "                Before, After, MHz before, MHz after, Status, Warning, Split\n"
    "                before, Split after, System, System name, Group name); the\n"
    "                notes and the summary go to standard error\n"
    "  --help, -h, /?  show this text\n"
    "  --version     show the version\n"
    "An entry that \"moves outside band\" changes but does not land in the band,\n"
    "and one \"at the band edge\" has part of its 12.5 kHz channel outside it\n"
    "(within 6.25 kHz of 902 or 928 MHz): check them before loading the radio.\n"
    "Exit statuses:\n"
    "  0  shown (also when the conversion would fail, whatever --diff finds and\n"
    "     whatever the warnings say), or the copy written and its report shown\n"
    "  1  a file could not be read or is not a data file that orvantik converts,\n"
    "     no copy was written, or standard output could not be written\n"
    "  2  bad usage\n"
    "  3  the copy is written; its report could not be shown\n";

// "DAT TK-481/981 (signature "49") or TK-481 ("35")", "900 TK-431".
std::string ExtensionAndRadio(const Model& model) {
  std::string text = std::string(model.extension) + " ";
  bool first_signature = true;
  for (std::size_t i = 0; i < model.forms.size(); ++i) {
    const FileForm& form = model.forms[i];
    if (i > 0) text += " or ";
    text += std::string(!form.help_name.empty() ? form.help_name
                        : !form.radio.empty()   ? form.radio
                                                : model.radio);
    if (form.signature != nullptr) {
      const std::string bytes = {static_cast<char>(form.signature->first),
                                 static_cast<char>(form.signature->second)};
      text += std::string(first_signature ? " (signature \"" : " (\"") + bytes + "\")";
      first_signature = false;
    }
  }
  return text;
}

std::string ModelsParagraph(std::span<const Model> models) {
  std::string text =
      "Shows, without changing anything, the channel entries of a radio data file with their "
      "frequencies in MHz, as orvantik finds them. The radio is told by the extension, in any "
      "case: ";
  bool first = true;
  for (const Model& model : models) {
    if (model.retired()) continue;
    text += (first ? "" : ", ") + ExtensionAndRadio(model);
    first = false;
  }
  text += ". FILE is opened for reading only; at most its first 16 MiB are read. An entry that "
          "holds no channel shows as empty.";
  // A width that keeps the lines as they always were.
  return Wrapped(text, 76);
}

struct Request {
  enum class Mode { kView, kPreview, kDiff, kConvert, kHelp, kVersion } mode = Mode::kView;
  ReportOptions options;
  bool preview = false;  // with --convert-to: the whole table too
  bool force = false;
  std::optional<std::string> convert_to;
  std::vector<std::string> files;
};

CommandResult Usage(const std::string& problem) {
  return {kExitBadUsage, "", "orvantik-view: " + problem + "\nTry 'orvantik-view --help'.\n"};
}

CommandResult Refused(const std::string& problem, std::string out = "") {
  return {kExitRefused, std::move(out), "orvantik-view: " + problem + "\n"};
}

std::string WereGiven(std::size_t count) { return std::to_string(count) + " were given"; }

// OUT of --convert-to OUT (the next argument) or --convert-to=OUT; i moves
// past OUT. The usage problem, if any.
std::optional<std::string> TakeConvertTo(const std::vector<std::string>& args, std::size_t& i,
                                         Request& request) {
  const std::string& arg = args[i];
  const std::string needs = "--convert-to needs OUT, the name of the copy to write";
  if (request.convert_to) return "--convert-to is given twice";
  if (arg == "--convert-to" && i + 1 == args.size()) return needs;
  request.convert_to = arg == "--convert-to" ? args[++i] : arg.substr(13);
  if (request.convert_to->empty()) return needs;
  return std::nullopt;
}

// Takes the arguments in order into the request: the options, the names, and
// --help or --version, which end the taking (as the mode). The usage
// problem, if any.
std::optional<std::string> TakeArguments(const std::vector<std::string>& args, Request& request,
                                         bool& diff) {
  bool options_done = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options_done && arg == "/?") {  // as orvantik takes it
      request.mode = Request::Mode::kHelp;
      return std::nullopt;
    }
    if (options_done || arg.size() < 2 || arg[0] != '-') {
      request.files.push_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "--help" || arg == "-h") {
      request.mode = Request::Mode::kHelp;
      return std::nullopt;
    } else if (arg == "--version") {
      request.mode = Request::Mode::kVersion;
      return std::nullopt;
    } else if (arg == "--csv") {
      request.options.format = Format::kCsv;
    } else if (arg == "--bytes") {
      request.options.bytes = true;
    } else if (arg == "--preview") {
      request.preview = true;
    } else if (arg == "--warnings") {
      request.options.warnings_only = true;
    } else if (arg == "--diff") {
      diff = true;
    } else if (arg == "--force") {
      request.force = true;
    } else if (arg == "--convert-to" || arg.rfind("--convert-to=", 0) == 0) {
      if (std::optional<std::string> problem = TakeConvertTo(args, i, request)) return problem;
    } else {
      return "unknown option '" + platform::ShownForTerminal(arg) + "'";
    }
  }
  return std::nullopt;
}

// The mode that the options taken together ask for, and the count of files
// it needs; the usage problem, if any.
std::optional<std::string> ChooseMode(Request& request, bool diff) {
  if (request.preview && diff) return "--preview and --diff cannot be used together";
  if (request.convert_to && diff) return "--convert-to and --diff cannot be used together";
  if (request.force && !request.convert_to) return "--force goes with --convert-to OUT";
  if (request.options.warnings_only && (diff || request.convert_to)) {
    return "--warnings goes with a view or --preview of one FILE";
  }
  // The rows that warn are the preview's.
  if (request.options.warnings_only) request.preview = true;
  request.mode = request.convert_to ? Request::Mode::kConvert
                 : diff             ? Request::Mode::kDiff
                 : request.preview  ? Request::Mode::kPreview
                                    : Request::Mode::kView;
  const std::size_t count = request.files.size();
  if (diff && count != 2) {
    return count < 2 ? "--diff needs two files: BEFORE AFTER"
                     : "too many files: --diff needs two, BEFORE AFTER, and " + WereGiven(count);
  }
  if (!diff && count != 1) {
    return count == 0 ? "one FILE is needed"
                      : "too many files: one FILE is needed and " + WereGiven(count);
  }
  return std::nullopt;
}

// The request, or the usage error.
std::optional<Request> Parse(const std::vector<std::string>& args, CommandResult& error) {
  Request request;
  bool diff = false;
  std::optional<std::string> problem = TakeArguments(args, request, diff);
  const bool answered =
      request.mode == Request::Mode::kHelp || request.mode == Request::Mode::kVersion;
  if (!problem && !answered) problem = ChooseMode(request, diff);
  if (problem) {
    error = Usage(*problem);
    return std::nullopt;
  }
  return request;
}

// The words of orvantik: a hidden file, a folder or a device counts as no
// file at all, shown upper-cased as orvantik shows it ("File .HIDDEN.900 not
// found"), and a name the DOS rules refuse is a bad file name.
std::string ReadProblem(const std::string& spelling, const platform::FileHead& head) {
  const std::string name = platform::ShownForTerminal(spelling);
  switch (head.error) {
    case platform::HeadError::kNone: return "";
    case platform::HeadError::kBadName: return name + ": Bad file name";
    case platform::HeadError::kMissing:
    case platform::HeadError::kNotOrdinary: return "File " + platform::ShownForTerminal(UpperCased(spelling)) + " not found";
    case platform::HeadError::kNoAccess: return name + ": cannot be read: " + head.reason;
    case platform::HeadError::kIo: return name + ": read error: " + head.reason;
  }
  return name + ": cannot be read";
}

std::string WriteProblem(const std::string& out, const platform::WholeWriteResult& result) {
  switch (result.error) {
    case platform::WholeWriteError::kNone: return "";
    case platform::WholeWriteError::kNotAFileName: return out + ": not a file name";
    case platform::WholeWriteError::kExists:
      return out + " already exists (--force replaces it)";
    case platform::WholeWriteError::kNoFolder: return out + ": no such folder";
    case platform::WholeWriteError::kNotRegular:
      return out + " is " + result.reason + ", not a regular file: a copy replaces nothing else";
    case platform::WholeWriteError::kNoAccess:
    case platform::WholeWriteError::kMediumFull:
    case platform::WholeWriteError::kIo: return out + ": cannot be written: " + result.reason;
  }
  return out + ": cannot be written";
}

// --convert-to: the conversion of the whole file, by the preview's own run,
// written to OUT; FILE is only read.
CommandResult ConvertTo(const Request& request, const LoadedFile& file, const ViewFiles& files) {
  const std::string& out_path = *request.convert_to;
  const std::string out = platform::ShownForTerminal(out_path);
  const std::string nothing = "; no copy written";
  if (file.facts.size > static_cast<std::int64_t>(file.facts.bytes.size())) {
    return Refused(file.facts.name + " is " + std::to_string(file.facts.size) +
                   " bytes long, more than any data file (at most " +
                   std::to_string(kDiffReadLimit) + ")" + nothing);
  }
  if (files.same_file(out_path, file.path)) {
    return Refused(out + " is " + file.facts.name +
                   " itself: the copy is never written over its original" + nothing);
  }
  ConvertedCopy copy = ConvertedCopyOf(file.model, file.facts, request.options, request.preview);
  if (copy.refusal) return Refused(*copy.refusal + nothing, copy.report.out);
  const platform::WholeWriteResult written = files.write(out_path, copy.bytes, request.force);
  const std::string left_over = platform::ShownForTerminal(written.left_over);
  if (written.error != platform::WholeWriteError::kNone) {
    CommandResult refused = Refused(WriteProblem(out, written) + nothing);
    if (!left_over.empty()) {
      refused.err += "orvantik-view: " + left_over + " could not be removed: it is a part-made copy; remove it\n";
    }
    return refused;
  }
  // The copy is in place; its temporary name, which could not be taken away,
  // is the same file under a second name.
  const std::string second_name =
      left_over.empty() ? ""
                        : "orvantik-view: " + left_over + " could not be removed: it is a second name of the copy " +
                              out + " (the same file); remove it\n";
  const std::string done = "Converted copy written to " + out + " (" +
                           std::to_string(copy.bytes.size()) + " bytes); " + file.facts.name +
                           " is unchanged.\n";
  if (request.options.format == Format::kCsv) {
    return {kExitShown, copy.report.out, copy.report.notes + done + second_name, true};
  }
  return {kExitShown, copy.report.out + done, second_name, true};
}

}  // namespace

std::optional<LoadedFile> Load(const std::string& name, std::int64_t max_bytes,
                               const ViewFiles& files, std::string& problem) {
  // The name is shown in every report and message as a terminal may show it.
  const std::string shown = platform::ShownForTerminal(name);
  platform::FileHead head = files.read(name, max_bytes);
  if (head.error != platform::HeadError::kNone) {
    problem = ReadProblem(name, head);
    return std::nullopt;
  }
  Recognition recognition = RecogniseModel(name, head.bytes);
  if (!recognition.model) {
    problem = shown + ": " + recognition.why_not;
    return std::nullopt;
  }
  return LoadedFile{{shown, std::move(head.bytes), head.size}, *recognition.model, head.path};
}


std::string ViewUsageText(std::span<const Model> models) {
  std::string text(kUsage);
  const std::string mark = "@models\n";
  text.replace(text.find(mark), mark.size(), ModelsParagraph(models));
  return text;
}

int ExitStatus(const CommandResult& result, bool shown) {
  if (shown) return result.exit_code;
  if (result.copy_written) return kExitCopyNotShown;
  return result.exit_code == kExitShown ? kExitRefused : result.exit_code;
}

CommandResult RunViewCommand(const std::vector<std::string>& args, const ViewFiles& files) {
  CommandResult error;
  std::optional<Request> request = Parse(args, error);
  if (!request) return error;
  if (request->mode == Request::Mode::kHelp) return {kExitShown, ViewUsageText(), ""};
  if (request->mode == Request::Mode::kVersion) {
    return {kExitShown,
            std::string("orvantik-view ") + ORVANTIK_VERSION + "\n" + ORVANTIK_LICENCE_LINE + "\n", ""};
  }

  // Every mode reads as far as a conversion does: a DAT system may lie past
  // 64 KiB, and what is shown must be what orvantik meets there.
  std::vector<LoadedFile> loaded;
  for (const std::string& name : request->files) {
    std::string problem;
    std::optional<LoadedFile> file = Load(name, kDiffReadLimit, files, problem);
    if (!file) return Refused(problem);
    loaded.push_back(std::move(*file));
  }
  const ReportOptions& options = request->options;
  Report report;
  switch (request->mode) {
    case Request::Mode::kConvert: return ConvertTo(*request, loaded[0], files);
    case Request::Mode::kPreview:
      report = PreviewReport(loaded[0].model, loaded[0].facts, options);
      break;
    case Request::Mode::kDiff:
      if (!loaded[0].model.SameRadioAs(loaded[1].model)) {
        return Refused(loaded[0].facts.name + " and " + loaded[1].facts.name +
                       " are not files of the same radio (" + loaded[0].model.radio + " " +
                       loaded[0].model.package + ", " + loaded[1].model.radio + " " +
                       loaded[1].model.package + ")");
      }
      report = DiffReport(loaded[0].model, loaded[0].facts, loaded[1].facts, options);
      break;
    default: report = ViewReport(loaded[0].model, loaded[0].facts, options); break;
  }
  return {kExitShown, report.out, report.notes};
}

}  // namespace orv::view
