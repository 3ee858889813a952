#include "web/tunedit_page.h"

#include <algorithm>

#include "dat/dat_layout.h"
#include "dat/tunedit_frequency.h"
#include "dat/tunedit_reach.h"
#include "platform/terminal_text.h"
#include "view/preview_json.h"
#include "view/reports.h"
#include "view/survey.h"
#include "view/view_model.h"

namespace orv::web {
namespace {

std::string_view VerdictName(dat::EntryVerdict verdict) {
  switch (verdict) {
    case dat::EntryVerdict::kRedo: return "redo";
    case dat::EntryVerdict::kNoChange: return "noChange";
    case dat::EntryVerdict::kOutOfRange: return "outOfRange";
    case dat::EntryVerdict::kNotAStep: return "notAStep";
    case dat::EntryVerdict::kAccepted: return "accepted";
  }
  return "";
}

}  // namespace

std::string TuneditGroupsJson(const std::string& name, const Bytes& bytes) {
  const view::Recognition recognition = view::RecogniseModel(name, bytes);
  if (!recognition.model) return "[]";
  const dat::DatPackage* package = nullptr;
  for (const dat::DatPackage& candidate : dat::kDatPackages) {
    if (recognition.model->package == candidate.package) package = &candidate;
  }
  if (!package) return "[]";
  std::string json = "[";
  for (const dat::TuneditGroup& group : dat::TuneditGroups(bytes, package->variant)) {
    if (json.size() > 1) json += ",";
    json += "{\"system\":" + std::to_string(group.system) + ",\"record\":" +
            std::to_string(group.record) + ",\"group\":" + std::to_string(group.group_number) +
            ",\"rx\":" + view::JsonQuoted(dat::FrequencyText(group.rx)) +
            ",\"tx\":" + view::JsonQuoted(dat::FrequencyText(group.tx)) +
            ",\"rxAt\":" + std::to_string(group.rx_at) + ",\"txAt\":" + std::to_string(group.tx_at) +
            ",\"editable\":" +
            (group.reach == dat::TuneditReach::kEditable ? "true" : "false") +
            ",\"why\":" + view::JsonQuoted(dat::TuneditReachText(group)) + "}";
  }
  return json + "]";
}

std::string FrequencyCheckJson(std::string_view line) {
  const dat::EntryCheck check = dat::CheckFrequencyLine(line);
  return "{\"verdict\":" + view::JsonQuoted(VerdictName(check.verdict)) +
         ",\"message\":" + view::JsonQuoted(dat::EntryRefusal(check.verdict)) +
         ",\"filled\":" + view::JsonQuoted(check.filled) + "}";
}

std::string CopyRowsJson(const std::string& name, const Bytes& bytes, const Bytes& copy,
                         const std::vector<std::int64_t>& firsts) {
  const view::Recognition recognition = view::RecogniseModel(name, bytes);
  if (!recognition.model) return "null";
  const auto size = static_cast<std::int64_t>(bytes.size());
  // The survey of one file is the same at every Save: it is kept.
  static std::string surveyed_name;
  static Bytes surveyed_bytes;
  static std::vector<view::SurveyEntry> entries;
  if (surveyed_name != name || surveyed_bytes != bytes) {
    entries = view::SurveyFile(*recognition.model, bytes, size).Entries();
    surveyed_name = name;
    surveyed_bytes = bytes;
  }
  view::PreviewFindings preview;
  for (const view::SurveyEntry& entry : entries) {
    if (std::find(firsts.begin(), firsts.end(), entry.first()) == firsts.end()) continue;
    preview.records.push_back(view::ChangeRecord(entry, bytes, copy, size));
    ++preview.counts[*preview.records.back().change];
  }
  view::SetSplits(preview.records);
  const view::FileFacts facts{platform::ShownForTerminal(name), bytes, size};
  return view::PreviewJson(*recognition.model, facts, preview);
}

}  // namespace orv::web
