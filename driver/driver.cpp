#include "driver/driver.h"

#include <new>
#include <vector>

#include "driver/banner.h"
#include "driver/listing_items.h"
#include "platform/ascii.h"
#include "platform/commands.h"
#include "platform/names.h"
#include "platform/signals.h"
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

  std::vector<std::string> items = ReadListingItems(platform::ReadTextFile(kListingFile).value_or(""));
  platform::RunCommandLine("erase orvtemp.fil");
  // The newest file's line stands before the listing's two summary items.
  std::string newest = items.size() >= 3 ? items[items.size() - 3] : std::string();
  for (char c : Characters(newest, 1, 8)) {
    if (c != ' ') result.listed_name.push_back(c);
  }
  result.data_file_name = result.listed_name + "." + std::string(Characters(newest, 10, 12));
  return result;
}

void NoticeNotFound(Run& run, const std::string& data_file_name) {
  run.console.PrintText("File ");
  run.console.PrintText(UpperCased(data_file_name));
  run.console.PrintLine(" not found");
}

void RunSteps(Run& run, std::string_view command_line) {
  Console& console = run.console;
  console.ClearScreen();
  std::string data_file_name = DataFileNameFromCommandLine(command_line);
  std::string listed_name;
  if (data_file_name.empty()) {
    ListingResult listing = OfferNewestDataFile();
    data_file_name = listing.data_file_name;
    listed_name = listing.listed_name;
  }

  run.change_count = 0;
  PrintBanner(console);

  std::string confirm_reply;
  if (!data_file_name.empty() && !listed_name.empty()) {
    console.PrintText("The latest file used was: ");
    console.PrintText(data_file_name);
    console.PrintText("To use this file, Hit Enter or Y to accept or Enter N to pick another.");
    confirm_reply = console.AskText("");
  }
  if (confirm_reply == "n" || confirm_reply == "N" || data_file_name.empty()) {
    data_file_name = console.AskText("Enter the full file name saved by the KW radio prg [name.ext]");
  }

  ModelCode model_code = ModelCodeForName(data_file_name);
  if (platform::IsBadFileName(data_file_name)) Fail(kBadFileName, place::kDriverPresenceTest);
  if (!platform::OrdinaryFileExists(data_file_name)) model_code = ModelCode::kFileMissing;

  RunModelRoutine(run, model_code, data_file_name);
}

}  // namespace

std::string DataFileNameFromCommandLine(std::string_view command_line) {
  std::size_t first = command_line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return UpperCased(command_line.substr(first));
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

int RunDriver(std::string_view command_line, platform::ConsoleIo& io) {
  Run run(io);
  try {
    try {
      RunSteps(run, command_line);
    } catch (const std::bad_alloc&) {
      Fail(kOutOfMemory, place::kDriverMemory);
    }
    run.file.Close();
    // A stop that came once the final write had begun (or where nothing was
    // held) takes effect now that the completion line is out.
    switch (platform::TakeStopRequest()) {
      case platform::StopRequest::kNone: break;
      case platform::StopRequest::kInterrupt: throw BreakRequest{};
      case platform::StopRequest::kTerminate: platform::DieOfHeldSignal();
    }
    return 0;
  } catch (const Failure& failure) {
    run.console.ReportFailure(failure);
    run.file.Release();
    return 255;
  } catch (const BreakRequest&) {
    run.console.ReportBreak();
    run.file.Release();
    return 0;
  }
}

}  // namespace orv
