#include "driver/driver.h"

#include <new>
#include <vector>

#include "driver/banner.h"
#include "driver/listing_items.h"
#include "driver/usage.h"
#include "platform/ascii.h"
#include "platform/commands.h"
#include "platform/data_file_names.h"
#include "platform/signals.h"
#include "platform/terminal_text.h"
#include "platform/names.h"
#include "runtime/failure.h"

namespace orv {
namespace {

constexpr std::string_view kListingFile = "orvtemp.fil";

// Characters first..last (1-based) of a text, as many of them as exist.
std::string_view Characters(std::string_view text, std::size_t first, std::size_t last) {
  if (text.size() < first) return {};
  return text.substr(first - 1, last - first + 1);
}

// The newest data file of the current directory, by the listing of the last
// pattern that matched (910 before 900 before DAT). ListedName is empty when
// no listing was made or it named nothing.
struct ListingResult {
  std::string data_file_name;
  std::string listed_name;
  std::string real_name;  // the listed file's name as the directory holds it
};

ListingResult OfferNewestDataFile() {
  ListingResult result;
  if (platform::OrdinaryFileExists(kListingFile)) platform::RunCommandLine("erase orvtemp.fil");
  for (std::string_view pattern : {"*.dat", "*.900", "*.910"}) {
    if (platform::OrdinaryFileExists(pattern)) {
      platform::RunCommandLine("dir " + std::string(pattern) + " /od > orvtemp.fil");
    }
  }
  if (!platform::OrdinaryFileExists(kListingFile)) return result;
  // Read back as it was written, whatever another program has put under its
  // name since (that file is neither read nor erased).
  const std::optional<std::string> listing = platform::ReadListingMadeByThisRun(kListingFile);
  if (!listing) return result;

  std::vector<std::string> items = ReadListingItems(*listing);
  platform::RunCommandLine("erase orvtemp.fil");
  // The newest file's line stands before the listing's two summary items.
  std::string newest = items.size() >= 3 ? items[items.size() - 3] : std::string();
  for (char c : Characters(newest, 1, 8)) {
    if (c != ' ') result.listed_name.push_back(c);
  }
  result.data_file_name = result.listed_name + "." + std::string(Characters(newest, 10, 12));
  result.real_name =
      platform::ListedFileSpelling(result.data_file_name).value_or(result.data_file_name);
  return result;
}

void NoticeNotFound(Run& run, const std::string& data_file_name) {
  run.console.PrintText("File ");
  run.console.PrintText(platform::ShownForTerminal(UpperCased(data_file_name)));
  run.console.PrintLine(" not found");
}

// The name a run works on: data_file_name is what the screen shows and what
// the extension is taken from; spelling is what the file is looked up by (the
// name as typed, or the listed file's real name).
struct NameChoice {
  std::string data_file_name;
  std::string spelling;
};

// A lookup that failed otherwise than by finding nothing: the report's text
// says what kind of failure, the error stream the system's words.
[[noreturn]] void FailLookup(const platform::LookupFailed& failed, const std::string& what,
                             FailurePlace where) {
  std::string_view text = kDeviceIoError;
  if (failed.kind == platform::LookupFailed::Kind::kNoAccess) text = kPathFileAccessError;
  if (failed.kind == platform::LookupFailed::Kind::kBadName) text = kBadFileName;
  throw Failure{std::string(text), where,
                what + " could not be looked up: " + failed.reason};
}

// The file the run hands to the converter: the one the spelling designates.
// A name that finds no file goes on as shown ("File ... not found").
std::string NameToConvert(const NameChoice& choice, bool& present) {
  platform::FoundDataFile found;
  try {
    found = platform::FindDataFile(choice.spelling);
  } catch (const platform::OutOfFileHandles&) {
    Fail(kTooManyFiles, place::kDriverPresenceTest);
  } catch (const platform::LookupFailed& failed) {
    FailLookup(failed, platform::ShownForTerminal(choice.spelling) + ":", place::kDriverPresenceTest);
  }
  present = found.present;
  return present ? found.path : choice.data_file_name;
}

void EraseListingAfterAFailure() {
  try {
    if (platform::ReadListingMadeByThisRun(kListingFile)) platform::RunCommandLine("erase orvtemp.fil");
  } catch (const platform::OutOfFileHandles&) {
    // Left for the next run, which erases it first.
  } catch (const platform::LookupFailed&) {
    // The same.
  }
}

void RunSteps(Run& run, std::string_view command_line) {
  Console& console = run.console;
  console.ClearScreen();
  std::string data_file_name = DataFileNameFromCommandLine(command_line);
  std::string spelling = SpellingFromCommandLine(command_line);
  std::string listed_name;
  if (data_file_name.empty()) {
    ListingResult listing;
    try {
      listing = OfferNewestDataFile();
    } catch (const platform::OutOfFileHandles&) {
      // A folder that could not be read must not look like one without data
      // files. A listing made before goes, as it would have.
      EraseListingAfterAFailure();
      Fail(kTooManyFiles, place::kDriverListing);
    } catch (const platform::LookupFailed& failed) {
      EraseListingAfterAFailure();
      FailLookup(failed, "the newest data file of this folder", place::kDriverListing);
    }
    data_file_name = listing.data_file_name;
    listed_name = listing.listed_name;
    spelling = listing.real_name;
  }

  run.change_count = 0;
  PrintBanner(console);

  std::string confirm_reply;
  if (!data_file_name.empty() && !listed_name.empty()) {
    console.PrintText("The latest file used was: ");
    console.PrintText(platform::ShownForTerminal(data_file_name));
    console.PrintText("To use this file, Hit Enter or Y to accept or Enter N to pick another.");
    confirm_reply = console.AskText("");
  }
  if (confirm_reply == "n" || confirm_reply == "N" || data_file_name.empty()) {
    data_file_name = console.AskText("Enter the full file name saved by the KW radio prg [name.ext]");
    spelling = data_file_name;
  }

  ModelCode model_code = ModelCodeForName(data_file_name);
  if (platform::IsBadFileName(data_file_name)) Fail(kBadFileName, place::kDriverPresenceTest);
  bool present = false;
  const std::string name_to_convert = NameToConvert({data_file_name, spelling}, present);
  if (!present) model_code = ModelCode::kFileMissing;

  RunModelRoutine(run, model_code, name_to_convert);
}

}  // namespace

std::string DataFileNameFromCommandLine(std::string_view command_line) {
  return UpperCased(SpellingFromCommandLine(command_line));
}

std::string SpellingFromCommandLine(std::string_view command_line) {
  std::size_t first = command_line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(command_line.substr(first));
}

ModelCode ModelCodeForName(std::string_view data_file_name) {
  const Model* model = ModelForName(data_file_name);
  return model != nullptr ? model->code : ModelCode::kNone;
}

void RunModelRoutine(Run& run, ModelCode model_code, const std::string& data_file_name) {
  if (model_code == ModelCode::kFileMissing) {
    NoticeNotFound(run, data_file_name);
  } else if (const Model* model = ModelFor(model_code)) {
    model->routine(run, data_file_name);
  }
}

std::optional<std::string> WholeAnswer(std::string_view command_line) {
  if (command_line == "--help" || command_line == "-h" || command_line == "/?") return UsageText();
  if (command_line == "--version") {
    return std::string("orvantik ") + ORVANTIK_VERSION + "\n" + ORVANTIK_LICENCE_LINE + "\n";
  }
  return std::nullopt;
}

int RunDriver(std::string_view command_line, platform::ConsoleIo& io,
              const ByteStoreOpener& opener) {
  Run run(io, opener);
  try {
    try {
      try {
        RunSteps(run, command_line);
      } catch (const std::bad_alloc&) {
        Fail(kOutOfMemory, place::kDriverMemory);
      }
      run.file.Close();
      // A stop that came once the final write had begun (or where nothing was
      // changed) takes effect now that the completion line is out.
      switch (platform::TakeStopRequest()) {
        case platform::StopRequest::kNone: break;
        case platform::StopRequest::kInterrupt: throw BreakRequest{};
        case platform::StopRequest::kTerminate: platform::DieOfHeldSignal();
      }
      return 0;
    } catch (const Failure& failure) {
      run.console.ReportFailure(failure);
      run.file.CloseWithoutReport();
      return 255;
    } catch (const BreakRequest&) {
      run.console.ReportBreak();
      run.file.CloseWithoutReport();
      return 0;
    }
  } catch (const ConsoleLost& lost) {
    // The screen took no more, so the run is over: the data file is let go
    // without committing the changes of its copy.
    run.file.DropChangesAndClose();
    if (lost.stopped) platform::DieOfHeldSignal();
    io.TellError("standard output: " + lost.reason);
    return 255;
  }
}

}  // namespace orv
