// Every model the program knows, once: the extension that names its files,
// its model number, the radio and package, what a run does to its files, the
// routine that runs for it, and the forms its files take (how the viewer and
// the web page tell them apart, list their entries and read them as MHz, as
// each layout describes itself beside its walk). The driver dispatches
// through this table; both help texts, the viewer and the web page read it.
// Adding a radio: CONTRIBUTING.md, "Adding a radio model".
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "convert800/kpg5d_grid.h"
#include "convert800/kpg5d_survey.h"
#include "convert800/tk930.h"
#include "convert800/tk940.h"
#include "convert900/kpg16d_survey.h"
#include "convert900/kpg25d_survey.h"
#include "convert900/tk431.h"
#include "convert900/tk941.h"
#include "dat/dat_routine.h"
#include "dat/dat_survey.h"
#include "runtime/file_form.h"
#include "runtime/run.h"

namespace orv {

// The dispatch number of the extension table. kFileMissing names no
// extension: it replaces whatever the table gave when the file is missing.
enum class ModelCode {
  kNone = 0,
  kTk431 = 1,
  kTk941 = 2,
  kTk931 = 3,
  kTk931Hd = 4,
  kDat = 5,
  kFileMissing = 6,
  kTk930 = 7,
  kTk930Hd = 8,
  kTk940 = 9,
};

using ModelRoutine = void (*)(Run& run, const std::string& data_file_name);

struct Model {
  std::string_view extension;  // upper case, compared with the name's last three characters
  ModelCode code;
  std::string_view radio;      // as the user knows it: "TK-941"
  std::string_view package;    // the programming package that writes its files: "KPG25D"
  std::string_view what_it_does;  // orvantik --help's words; a "\n" goes on a line of its own
  ModelRoutine routine;        // a converter, or the notice of a retired model
  std::span<const FileForm> forms;  // none: a retired model, whose file is never opened

  bool retired() const { return forms.empty(); }
};

inline constexpr std::string_view kTk931Radio = "TK-931";
inline constexpr std::string_view kTk931HdRadio = "TK-931HD";

// The retired models' notices: the file is not opened.
void NoticeTk931(Run& run, const std::string& data_file_name);
void NoticeTk931Hd(Run& run, const std::string& data_file_name);

inline constexpr std::string_view kMovedDown = "935-940 MHz moved down into the band";
inline constexpr std::string_view kMovedUp = "851-870 MHz moved up into the band";
inline constexpr std::string_view kNoLongerSupported = "no longer supported (a notice, no change)";

constexpr std::span<const FileForm> OneForm(const FileForm& form) { return {&form, 1}; }

// In the order both help texts list them.
inline constexpr std::array<Model, 8> kModels = {{
    {"900", ModelCode::kTk431, kTk431Radio, "KPG16D", kMovedDown, ConvertTk431,
     OneForm(kKpg16dForm)},
    {"910", ModelCode::kTk941, kTk941Radio, "KPG25D", kMovedDown, ConvertTk941,
     OneForm(kKpg25dForm)},
    {"B90", ModelCode::kTk931, kTk931Radio, "", kNoLongerSupported, NoticeTk931, {}},
    {"F90", ModelCode::kTk931Hd, kTk931HdRadio, "", kNoLongerSupported, NoticeTk931Hd, {}},
    {"DAT", ModelCode::kDat, "TK-481/981, TK-481", "KPG49D, KPG35D",
     "told apart by a signature in the file; 935-939 and 896-900 MHz\n"
     "moved by the batch, or typed in with Tunedit",
     dat::DatRoutine, dat::kDatForms},
    {"B80", ModelCode::kTk930, kTk930Grid.radio, "KPG5D", kMovedUp, ConvertTk930,
     OneForm(kTk930Form)},
    {"F80", ModelCode::kTk930Hd, kTk930HdGrid.radio, "KPG5D", kMovedUp, ConvertTk930Hd,
     OneForm(kTk930HdForm)},
    {"810", ModelCode::kTk940, kTk940Radio, "KPG25D", kMovedUp, ConvertTk940,
     OneForm(kKpg25dForm)},
}};

// The model whose extension ends the name (the last three characters, a to z
// taken as A to Z), or nothing. It does not look at the disk.
const Model* ModelForName(std::string_view data_file_name, std::span<const Model> models = kModels);
// The model of a model number, or nothing (kNone, kFileMissing).
const Model* ModelFor(ModelCode code);

}  // namespace orv
