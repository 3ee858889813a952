#include "view/view_model.h"

#include "platform/ascii.h"

namespace orv::view {
namespace {

int ByteOrZero(const Bytes& bytes, std::int64_t position) {
  return position <= static_cast<std::int64_t>(bytes.size())
             ? bytes[static_cast<std::size_t>(position - 1)]
             : 0;
}

}  // namespace

Recognition RecogniseModel(std::string_view name, const Bytes& bytes) {
  const Model* model = ModelForName(name);
  if (model == nullptr) {
    return {std::nullopt, "not a radio data file orvantik knows (by its extension)"};
  }
  ViewModel view{model, std::string(model->radio), std::string(model->package)};
  switch (model->layout) {
    case Layout::kNone:
      return {std::nullopt,
              std::string(model->radio) + " files are no longer supported by orvantik"};
    case Layout::kDat: break;
    default: return {view, ""};
  }
  const int first = ByteOrZero(bytes, dat::kSignatureFirstPosition);
  const int second = ByteOrZero(bytes, dat::kSignatureSecondPosition);
  for (const dat::DatPackage& package : dat::kDatPackages) {
    if (package.signature.first == first && package.signature.second == second) {
      view.radio = std::string(package.radio);
      view.package = std::string(package.package);
      view.variant = package.variant;
      return {view, ""};
    }
  }
  return {std::nullopt, "a DAT file that neither KPG49D nor KPG35D wrote (bytes 4 and 5 are " +
                            Hex(static_cast<unsigned>(first), 2) + " " +
                            Hex(static_cast<unsigned>(second), 2) + ")"};
}

}  // namespace orv::view
