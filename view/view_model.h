// Which radio a file belongs to, as orvantik decides it: by the model table's
// extensions and, for DAT files, by the signature at positions 4 and 5.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dat/dat_layout.h"
#include "driver/models.h"

namespace orv::view {

using Bytes = std::vector<std::uint8_t>;

struct ViewModel {
  const Model* model = nullptr;  // the row of the model table
  std::string radio;   // as the user knows it: "TK-941" (DAT: by the signature)
  std::string package;  // the programming package that wrote the file: "KPG25D"
  dat::DatVariant variant = dat::DatVariant::kKpg49d;  // DAT files

  Layout layout() const { return model != nullptr ? model->layout : Layout::kNone; }
  bool SameRadioAs(const ViewModel& other) const {
    return model == other.model && variant == other.variant;
  }
};

struct Recognition {
  std::optional<ViewModel> model;
  std::string why_not;  // when there is no model: what the user is told
};

// bytes: the file's first bytes (at least its first five when it has them).
Recognition RecogniseModel(std::string_view name, const Bytes& bytes);

}  // namespace orv::view
