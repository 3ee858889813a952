// Which radio a file belongs to, as orvantik decides it: by the extension
// table and, for DAT files, by the signature at positions 4 and 5.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert800/tk930.h"
#include "dat/dat_layout.h"

namespace orv::view {

using Bytes = std::vector<std::uint8_t>;

enum class Layout { kKpg16d, kKpg25d, kKpg5d, kDat };

struct ViewModel {
  int model_code = 0;
  std::string radio;    // as the user knows it: "TK-941"
  std::string package;  // the programming package that wrote the file: "KPG25D"
  Layout layout = Layout::kKpg16d;
  Tk930Variant grid = Tk930Variant::kTk930;          // KPG5D files
  dat::DatVariant variant = dat::DatVariant::kKpg49d;  // DAT files
};

struct Recognition {
  std::optional<ViewModel> model;
  std::string why_not;  // when there is no model: what the user is told
};

// bytes: the file's first bytes (at least its first five when it has them).
Recognition RecogniseModel(std::string_view name, const Bytes& bytes);

// Runs the converter that orvantik runs for this model on the named file,
// through the data-file and console seams in use.
void RunModelConverter(const ViewModel& model, const std::string& name);

}  // namespace orv::view
