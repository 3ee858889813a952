// Which radio a file belongs to, as orvantik decides it: by the model table's
// extensions and, for a model whose files come in several forms (DAT files),
// by the signature each form's package writes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/models.h"
#include "runtime/file_form.h"

namespace orv::view {

using Bytes = FileBytes;

struct ViewModel {
  const Model* model = nullptr;    // the row of the model table
  const FileForm* form = nullptr;  // the form of this file among the row's
  std::string radio;    // as the user knows it: "TK-941" (DAT: by the signature)
  std::string package;  // the programming package that wrote the file: "KPG25D"

  bool SameRadioAs(const ViewModel& other) const {
    return model == other.model && form == other.form;
  }
};

struct Recognition {
  std::optional<ViewModel> model;
  std::string why_not;  // when there is no model: what the user is told
};

// bytes: the file's first bytes (at least its first five when it has them).
Recognition RecogniseModel(std::string_view name, const Bytes& bytes,
                           std::span<const Model> models = kModels);

}  // namespace orv::view
