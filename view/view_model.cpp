#include "view/view_model.h"

#include <cstdio>

#include "driver/driver.h"

namespace orv::view {
namespace {

std::optional<ViewModel> ModelWithoutSignature(int model_code) {
  switch (model_code) {
    case 1: return ViewModel{1, "TK-431", "KPG16D", Layout::kKpg16d};
    case 2: return ViewModel{2, "TK-941", "KPG25D", Layout::kKpg25d};
    case 7: return ViewModel{7, "TK-930", "KPG5D", Layout::kKpg5d, Tk930Variant::kTk930};
    case 8: return ViewModel{8, "TK-930HD", "KPG5D", Layout::kKpg5d, Tk930Variant::kTk930Hd};
    case 9: return ViewModel{9, "TK-940", "KPG25D", Layout::kKpg25d};
    default: return std::nullopt;
  }
}

int ByteOrZero(const Bytes& bytes, std::int64_t position) {
  return position <= static_cast<std::int64_t>(bytes.size())
             ? bytes[static_cast<std::size_t>(position - 1)]
             : 0;
}

bool Matches(const dat::VariantSignature& signature, int first, int second) {
  return signature.first == first && signature.second == second;
}

std::string Hex2(int value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

}  // namespace

Recognition RecogniseModel(std::string_view name, const Bytes& bytes) {
  const int model_code = ModelCodeForName(name);
  switch (model_code) {
    case 0: return {std::nullopt, "not a radio data file orvantik knows (by its extension)"};
    case 3: return {std::nullopt, "TK-931 files are no longer supported by orvantik"};
    case 4: return {std::nullopt, "TK-931HD files are no longer supported by orvantik"};
    case 5: break;
    default: return {ModelWithoutSignature(model_code), ""};
  }
  const int first = ByteOrZero(bytes, dat::kSignatureFirstPosition);
  const int second = ByteOrZero(bytes, dat::kSignatureSecondPosition);
  if (Matches(dat::kKpg49dSignature, first, second)) {
    return {ViewModel{5, "TK-x81", "KPG49D", Layout::kDat, Tk930Variant::kTk930,
                      dat::DatVariant::kKpg49d},
            ""};
  }
  if (Matches(dat::kKpg35dSignature, first, second)) {
    return {ViewModel{5, "TK-481", "KPG35D", Layout::kDat, Tk930Variant::kTk930,
                      dat::DatVariant::kKpg35d},
            ""};
  }
  return {std::nullopt, "a DAT file that neither KPG49D nor KPG35D wrote (bytes 4 and 5 are " +
                            Hex2(first) + " " + Hex2(second) + ")"};
}

void RunModelConverter(const ViewModel& model, const std::string& name) {
  // The very routine orvantik runs for the model.
  RunModelRoutine(model.model_code, name);
}

}  // namespace orv::view
