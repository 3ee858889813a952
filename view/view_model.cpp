/*
 * Matches a file name to a row of the model table, then tests the file's bytes against the row's
 * forms in table order. The first form that fits wins, and one without a signature accepts
 * whatever reaches it, so forms after it are not tried. Each refusal carries a sentence for the
 * user instead of a model.
 */
#include "view/view_model.h"

#include "platform/ascii.h"

namespace orv::view {
namespace {

std::string OrEmpty(std::string_view own, std::string_view fallback) {
  return std::string(own.empty() ? fallback : own);
}

// "neither KPG49D nor KPG35D", "not KPG49D".
std::string NoneOf(std::span<const FileForm> forms) {
  std::string text = forms.size() == 1 ? "not " : "neither ";
  for (std::size_t i = 0; i < forms.size(); ++i) {
    // With three forms, i = 1 adds ", " and i = 2 adds " nor ", giving "neither A, B nor C".
    if (i > 0) text += i + 1 == forms.size() ? " nor " : ", ";
    text += std::string(forms[i].package);
  }
  return text;
}

}  // namespace

Recognition RecogniseModel(std::string_view name, const Bytes& bytes,
                           std::span<const Model> models) {
  const Model* model = ModelForName(name, models);
  if (model == nullptr) {
    return {std::nullopt, "not a radio data file orvantik knows (by its extension)"};
  }
  if (model->retired()) {
    return {std::nullopt, std::string(model->radio) + " files are no longer supported by orvantik"};
  }
  // Stays null only if no signed form was tried; the refusal below dereferences it, so a row needs
  // at least one form.
  const TwoByteSignature* last_signature = nullptr;
  for (const FileForm& form : model->forms) {
    if (form.signature != nullptr) {
      last_signature = form.signature;
      if (!form.signature->Matches(ByteAt(bytes, form.signature->first_position),
                                   ByteAt(bytes, form.signature->second_position))) {
        continue;
      }
    }
    // The result points into the model table, which must outlive it; SameRadioAs compares these
    // addresses.
    return {ViewModel{model, &form, OrEmpty(form.radio, model->radio),
                      OrEmpty(form.package, model->package)},
            ""};
  }
  // Every form has a signature, and the file holds none of them.
  const std::int64_t first = last_signature->first_position;
  const std::int64_t second = last_signature->second_position;
  return {std::nullopt, "a " + std::string(model->extension) + " file that " +
                            NoneOf(model->forms) + " wrote (bytes " + std::to_string(first) +
                            " and " + std::to_string(second) + " are " +
                            Hex(static_cast<unsigned>(ByteAt(bytes, first)), 2) + " " +
                            Hex(static_cast<unsigned>(ByteAt(bytes, second)), 2) + ")"};
}

}  // namespace orv::view
