#include "driver/driver.h"

#include <array>
#include <new>
#include <vector>

#include "convert800/tk930.h"
#include "convert800/tk940.h"
#include "convert900/tk431.h"
#include "convert900/tk941.h"
#include "dat/dat_routine.h"
#include "driver/banner.h"
#include "runtime/change_count.h"
#include "runtime/console.h"
#include "runtime/data_file.h"
#include "runtime/failure.h"
#include "driver/listing_items.h"
#include "platform/commands.h"
#include "platform/data_file_names.h"
#include "platform/signals.h"
#include "platform/terminal_text.h"
#include "platform/names.h"

namespace orv {
namespace {

constexpr std::string_view kListingFile = "orvtemp.fil";
constexpr int kModelFileMissing = 6;

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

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

  std::vector<std::string> items = ReadListingItems(platform::ReadTextFile(kListingFile).value_or(""));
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

void NoticeTk931(const std::string&) {
  PrintLine("Processing data file for TK-931..");
  PrintLine("TK-931 is no longer supported by ORVANTIK. Use MELKASTO.");
}

void NoticeTk931Hd(const std::string&) {
  PrintLine("Processing data file for TK-931HD..");
  PrintLine("TK-931HD is no longer supported by ORVANTIK. Use MELKASTO.");
}

void NoticeNotFound(const std::string& data_file_name) {
  PrintText("File ");
  PrintText(platform::ShownForTerminal(UpperCased(data_file_name)));
  PrintLine(" not found");
}

void ConvertTk930Only(const std::string& name) { ConvertTk930(name, Tk930Variant::kTk930); }
void ConvertTk930Hd(const std::string& name) { ConvertTk930(name, Tk930Variant::kTk930Hd); }

using ModelRoutine = void (*)(const std::string& data_file_name);

// Indexed by the model number; 0 runs nothing.
constexpr std::array<ModelRoutine, 10> kDispatch = {
    nullptr,      ConvertTk431,     ConvertTk941,     NoticeTk931,    NoticeTk931Hd,
    dat::DatRoutine, NoticeNotFound, ConvertTk930Only, ConvertTk930Hd, ConvertTk940,
};

struct ExtensionRow {
  std::string_view extension;
  int model_code;
};

constexpr std::array<ExtensionRow, 8> kExtensions = {{
    {"900", 1}, {"910", 2}, {"B90", 3}, {"F90", 4}, {"DAT", 5}, {"B80", 7}, {"F80", 8}, {"810", 9},
}};

// The name a run works on: data_file_name is what the screen shows and what
// the extension is taken from; spelling is what the file is looked up by (the
// name as typed, or the listed file's real name).
struct NameChoice {
  std::string data_file_name;
  std::string spelling;
};

// The file the run hands to the converter: the one the spelling designates.
// A name that finds no file goes on as shown ("File ... not found").
std::string NameToConvert(const NameChoice& choice, bool& present) {
  platform::FoundDataFile found = platform::FindDataFile(choice.spelling);
  present = found.present;
  return present ? found.path : choice.data_file_name;
}

void RunSteps(std::string_view command_line) {
  ClearScreen();
  std::string data_file_name = DataFileNameFromCommandLine(command_line);
  std::string spelling = SpellingFromCommandLine(command_line);
  std::string listed_name;
  if (data_file_name.empty()) {
    ListingResult listing = OfferNewestDataFile();
    data_file_name = listing.data_file_name;
    listed_name = listing.listed_name;
    spelling = listing.real_name;
  }

  ResetChangeCount();
  PrintBanner();

  std::string confirm_reply;
  if (!data_file_name.empty() && !listed_name.empty()) {
    PrintText("The latest file used was: ");
    PrintText(platform::ShownForTerminal(data_file_name));
    PrintText("To use this file, Hit Enter or Y to accept or Enter N to pick another.");
    confirm_reply = AskText("");
  }
  if (confirm_reply == "n" || confirm_reply == "N" || data_file_name.empty()) {
    data_file_name = AskText("Enter the full file name saved by the KW radio prg [name.ext]");
    spelling = data_file_name;
  }

  int model_code = ModelCodeForName(data_file_name);
  if (platform::IsBadFileName(data_file_name)) Fail(kBadFileName, place::kDriverPresenceTest);
  bool present = false;
  const std::string name_to_convert = NameToConvert({data_file_name, spelling}, present);
  if (!present) model_code = kModelFileMissing;

  RunModelRoutine(model_code, name_to_convert);
}

// The run as the user sees it, from the cleared screen to the exit code.
int RunAndReport(std::string_view command_line) {
  try {
    try {
      RunSteps(command_line);
    } catch (const std::bad_alloc&) {
      Fail(kOutOfMemory, place::kDriverMemory);
    }
    CloseRadioDataFile();
    return 0;
  } catch (const Failure& failure) {
    ReportFailure(failure);
    ReleaseRadioDataFile();
    return 255;
  } catch (const BreakRequest&) {
    ReportBreak();
    ReleaseRadioDataFile();
    return 0;
  }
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

int ModelCodeForName(std::string_view data_file_name) {
  std::string extension =
      UpperCased(data_file_name.size() > 3 ? data_file_name.substr(data_file_name.size() - 3)
                                           : data_file_name);
  for (const ExtensionRow& row : kExtensions) {
    if (row.extension == extension) return row.model_code;
  }
  return 0;
}

void RunModelRoutine(int model_code, const std::string& data_file_name) {
  if (model_code < 0 || model_code >= static_cast<int>(kDispatch.size())) return;
  if (ModelRoutine routine = kDispatch[static_cast<std::size_t>(model_code)]) {
    routine(data_file_name);
  }
}

int RunDriver(std::string_view command_line) {
  try {
    return RunAndReport(command_line);
  } catch (const ConsoleLost& lost) {
    // The screen took no more, so the run is over: the data file is let go
    // without writing what is held for it.
    AbandonRadioDataFile();
    if (lost.stopped) platform::DieOfHeldSignal();
    CurrentConsole().TellError("standard output: " + lost.reason);
    return 255;
  }
}

}  // namespace orv
