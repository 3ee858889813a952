// Every model the program knows, once: the extension that names its files,
// its model number, the radio and package, the layout of its files and the
// routine that runs for it. The driver dispatches through this table, and the
// viewer and --help read it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "convert800/kpg5d_grid.h"
#include "convert800/tk930.h"
#include "convert800/tk940.h"
#include "convert900/tk431.h"
#include "convert900/tk941.h"
#include "dat/dat_routine.h"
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

enum class Layout { kNone, kKpg16d, kKpg25d, kKpg5d, kDat };

using ModelRoutine = void (*)(Run& run, const std::string& data_file_name);

struct Model {
  std::string_view extension;  // upper case, compared with the name's last three characters
  ModelCode code;
  std::string_view radio;      // as the user knows it: "TK-941"
  std::string_view package;    // the programming package that writes its files: "KPG25D"
  Layout layout;               // kNone: the file is never opened (retired models)
  ModelRoutine routine;        // a converter, or the notice of a retired model
  const Kpg5dGrid* grid = nullptr;  // the slots of a KPG5D file
};

inline constexpr std::string_view kTk931Radio = "TK-931";
inline constexpr std::string_view kTk931HdRadio = "TK-931HD";

// The retired models' notices: the file is not opened.
void NoticeTk931(Run& run, const std::string& data_file_name);
void NoticeTk931Hd(Run& run, const std::string& data_file_name);

inline constexpr std::array<Model, 8> kModels = {{
    {"900", ModelCode::kTk431, kTk431Radio, "KPG16D", Layout::kKpg16d, ConvertTk431},
    {"910", ModelCode::kTk941, kTk941Radio, "KPG25D", Layout::kKpg25d, ConvertTk941},
    {"B90", ModelCode::kTk931, kTk931Radio, "", Layout::kNone, NoticeTk931},
    {"F90", ModelCode::kTk931Hd, kTk931HdRadio, "", Layout::kNone, NoticeTk931Hd},
    {"DAT", ModelCode::kDat, "TK-481/981, TK-481", "KPG49D, KPG35D", Layout::kDat,
     dat::DatRoutine},
    {"B80", ModelCode::kTk930, kTk930Grid.radio, "KPG5D", Layout::kKpg5d, ConvertTk930,
     &kTk930Grid},
    {"F80", ModelCode::kTk930Hd, kTk930HdGrid.radio, "KPG5D", Layout::kKpg5d, ConvertTk930Hd,
     &kTk930HdGrid},
    {"810", ModelCode::kTk940, kTk940Radio, "KPG25D", Layout::kKpg25d, ConvertTk940},
}};

// The model whose extension ends the name (the last three characters, a to z
// taken as A to Z), or nothing. It does not look at the disk.
const Model* ModelForName(std::string_view data_file_name);
// The model of a model number, or nothing (kNone, kFileMissing).
const Model* ModelFor(ModelCode code);

}  // namespace orv
