/*
 * Looks rows up in the model table by name ending or by number, and prints the notice that a
 * retired radio gets in place of a conversion.
 */
#include "driver/models.h"

#include "platform/ascii.h"

namespace orv {
namespace {

void RetiredNotice(Run& run, std::string_view radio) {
  PrintHeadingLine(run, radio);
  run.console.PrintLine(std::string(radio) + " is no longer supported by ORVANTIK. Use MELKASTO.");
}

}  // namespace

void NoticeTk931(Run& run, const std::string&) { RetiredNotice(run, kTk931Radio); }
void NoticeTk931Hd(Run& run, const std::string&) { RetiredNotice(run, kTk931HdRadio); }

const Model* ModelForName(std::string_view data_file_name, std::span<const Model> models) {
  // A name of three characters or fewer is compared whole, since size() - 3 would wrap around
  // below 3. No dot is looked for.
  const std::string extension =
      UpperCased(data_file_name.size() > 3 ? data_file_name.substr(data_file_name.size() - 3)
                                           : data_file_name);
  for (const Model& model : models) {
    if (model.extension == extension) return &model;
  }
  return nullptr;
}

const Model* ModelFor(ModelCode code) {
  for (const Model& model : kModels) {
    if (model.code == code) return &model;
  }
  return nullptr;
}

}  // namespace orv
