/*
 * Builds the program's help text from the model table it is handed: an introduction, an entry for
 * each model, the rules of a run, and pointers to the manual and the viewer. The entries and the
 * list of accepted extensions both come from the table, so a new model appears in both. The prose
 * about the newest file, Tunedit and exit codes is fixed text and has to be kept in step with the
 * driver by hand.
 */
#include "driver/usage.h"

#include <algorithm>
#include <string_view>

#include "driver/models.h"
#include "platform/manual.h"

namespace orv {
namespace {

// Ends with a line end, so the first model entry starts on a line of its own.
constexpr std::string_view kIntroduction =
    "Usage: orvantik [FILE]\n"
    "Moves the channel frequencies held in a Kenwood radio data file into the\n"
    "902-928 MHz band. FILE is the file saved by the radio programming package;\n"
    "its extension (in any case) says which radio it is for:\n";

// "@extensions" stands for the extensions the model table names.
constexpr std::string_view kHowItGoes =
    "\n"
    "A file with any other extension is not taken: the run shows its banner and\n"
    "ends there, without a word, and changes nothing (exit code 0). The\n"
    "extensions taken, in any case: @extensions.\n"
    "'orvantik-view FILE' says why a file is not taken.\n"
    "\n"
    "The file is changed in place and no copy is kept: copy it first. To look\n"
    "before converting, run 'orvantik-view --preview FILE', which changes nothing;\n"
    "'orvantik-view --convert-to OUT FILE' writes the converted file to OUT and\n"
    "leaves FILE as it was: a dry run that keeps the original as its backup.\n"
    "Convert a TK-940 (.810) file only once: a second run raises codes again.\n"
    "\n"
    "Without FILE, the newest data file of one kind in the current directory is\n"
    "offered: the newest .910 file if there is one, else the newest .900 file,\n"
    "else the newest .DAT file (only names of 8 characters or fewer with a\n"
    "3-character extension are looked at). Any reply but N takes the offered file,\n"
    "Enter included; N asks for a name. With no such file, a name is asked for.\n"
    "For a DAT file, E at the mode question starts Tunedit, where the frequency of\n"
    "one group is typed in; any other reply, Enter included, runs the batch.\n"
    "\n"
    "Exit codes: 0 after a run, also when the file is not found or its extension\n"
    "is none of the above (nothing is changed then); 255 after a failure report\n"
    "or when the screen's output fails. After a failure of the disk, such as\n"
    "\"Permission denied\" or \"Disk full\", the file is as it was before the\n"
    "conversion (Tunedit: with the entries accepted before); a damaged file\n"
    "(\"Overflow\") is converted up to the damage.\n"
    "  --help, -h, /?   show this text\n"
    "  --version        show the version\n";

// Used both to measure the column and to print the entry, so the two agree. A model without a
// package gives its radio name alone, such as "TK-931".
std::string RadioText(const Model& model) {
  std::string text(model.radio);
  if (!model.package.empty()) text += " (" + std::string(model.package) + ")";
  return text;
}

}  // namespace

std::string UsageText(std::span<const Model> models) {
  constexpr std::size_t kIndent = 8;  // "  .EXT  "
  constexpr std::size_t kWidest = 18;  // a radio text wider than this gets lines of its own
  std::size_t column = 0;
  // Wide radio texts don't count here, or one of them would push every description to the right.
  // The DAT entry, at 35 characters, is one.
  for (const Model& model : models) {
    const std::size_t width = RadioText(model).size();
    if (width <= kWidest) column = std::max(column, width);
  }
  std::string text(kIntroduction);
  // The converters first, then the retired models.
  for (bool retired : {false, true}) {
    for (const Model& model : models) {
      if (model.retired() != retired) continue;
      const std::string radio = RadioText(model);
      text += "  ." + std::string(model.extension) + "  " + radio;
      std::string_view what = model.what_it_does;
      if (radio.size() > kWidest) {
        text += ",\n" + std::string(kIndent, ' ');
      } else {
        // Only texts of at most kWidest get here, and column is at least as long as each of them,
        // so the unsigned subtraction can't wrap.
        text += std::string(column - radio.size() + 2, ' ');
      }
      // Continuation lines start at kIndent, under the radio text; the piece after the last line
      // break is added below the loop.
      for (std::size_t end; (end = what.find('\n')) != std::string_view::npos;) {
        text += std::string(what.substr(0, end)) + "\n" + std::string(kIndent, ' ');
        what.remove_prefix(end + 1);
      }
      text += std::string(what) + "\n";
    }
  }
  std::string extensions;
  for (const Model& model : models) {
    if (model.retired()) continue;
    // Gives ".900, .910, .DAT, .B80, .F80, .810" for kModels.
    extensions.append(extensions.empty() ? "" : ", ").append(".").append(model.extension);
  }
  std::string how_it_goes(kHowItGoes);
  const std::string mark = "@extensions";
  // The mark must stay in kHowItGoes: without it find gives npos and replace throws. Only its
  // first occurrence is filled in.
  how_it_goes.replace(how_it_goes.find(mark), mark.size(), extensions);
  text += how_it_goes;
  text.append("\nThe whole manual: ").append(platform::kWholeManual);
  text += ".\nWhat orvantik-view shows: 'orvantik-view --help'.\n";
  return text;
}

}  // namespace orv
