// The rows of the model table as the tests go through them: one for each form
// of a converted model's files (a DAT file of KPG49D, one of KPG35D), one for
// a retired model, each with the names that a user reads for it. Tests that
// must cover every radio take their list from here, never from a list of
// their own, so that a new row reaches them all.
#pragma once

#include <cctype>
#include <span>
#include <string>
#include <vector>

#include "driver/models.h"
#include "testing/bytes.h"

namespace orv::testkit {

struct RowForm {
  const Model* model = nullptr;
  const FileForm* form = nullptr;  // none: a retired model, whose file is never opened
  std::string extension;           // ".900", as the help and the manuals write it
  std::string radio;               // as the help, README and manuals name it: "TK-481/981"
  std::string run_radio;           // as a run's heading names it: "TK-x81"
  std::string package;             // "KPG49D"; empty for a retired model

  // How a failure names the row: ".DAT TK-481/981 (KPG49D)". Appended, as
  // g++ 12 at -O2 takes "x" + a temporary string for an overlapping copy.
  std::string Label() const {
    std::string label = extension;
    label.append(" ").append(radio);
    if (!package.empty()) label.append(" (").append(package).append(")");
    return label;
  }
};

inline std::vector<RowForm> EveryRowForm(std::span<const Model> models = kModels) {
  std::vector<RowForm> rows;
  for (const Model& model : models) {
    const std::string extension = std::string(".").append(model.extension);
    if (model.retired()) {
      rows.push_back({&model, nullptr, extension, std::string(model.radio), std::string(model.radio), ""});
      continue;
    }
    for (const FileForm& form : model.forms) {
      const std::string run_radio(!form.radio.empty() ? form.radio : model.radio);
      const std::string radio(!form.help_name.empty() ? form.help_name : run_radio);
      const std::string package(!form.package.empty() ? form.package : model.package);
      rows.push_back({&model, &form, extension, radio, run_radio, package});
    }
  }
  return rows;
}

// True when the text names the word: no letter or digit on either side of it
// (TK-930 is not named in TK-930HD, nor .900 in .9000).
inline bool HasWord(const std::string& text, const std::string& word) {
  auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at == 0 || !alnum(text[at - 1])) && (end == text.size() || !alnum(text[end]))) return true;
  }
  return false;
}

// True when a file of this name and these bytes is of the row's form: its
// extension, in any case, and the form's signature where it has one.
inline bool IsFileOf(const RowForm& row, const std::string& name, const Bytes& bytes) {
  if (name.size() < row.extension.size()) return false;
  const std::string end = name.substr(name.size() - row.extension.size());
  for (std::size_t i = 0; i < end.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(end[i])) != row.extension[i]) return false;
  }
  if (row.form == nullptr || row.form->signature == nullptr) return true;
  const TwoByteSignature& signature = *row.form->signature;
  auto at = [&bytes](std::int64_t position) {
    return position <= static_cast<std::int64_t>(bytes.size()) ? bytes[position - 1] : 0;
  };
  return signature.Matches(at(signature.first_position), at(signature.second_position));
}

}  // namespace orv::testkit
