#include "view/preview_json.h"

#include <cstdio>

#include "view/report_forms.h"

namespace orv::view {
namespace {

// A JSON string; bytes that are not ASCII pass as they are (names are shown
// as a terminal shows them, so they hold no control byte but the escaped).
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Bool(bool value) { return value ? "true" : "false"; }

// Members joined into an object: {"a":1,"b":"x"}.
class Object {
 public:
  Object& Add(std::string_view name, const std::string& json) {
    // Appended: a literal + a temporary trips a false -Wrestrict of g++ 12 (Release).
    if (!text_.empty()) text_ += ',';
    text_.append(Quoted(name)).append(":").append(json);
    return *this;
  }
  Object& Text(std::string_view name, std::string_view value) { return Add(name, Quoted(value)); }
  Object& Number(std::string_view name, std::int64_t value) {
    return Add(name, std::to_string(value));
  }
  std::string Json() const { return "{" + text_ + "}"; }

 private:
  std::string text_;
};

std::string Array(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) {
    if (!text.empty()) text += ',';
    text += item;
  }
  return "[" + text + "]";
}

std::string SideJson(const EntrySide& side) {
  return Object()
      .Text("stored", side.stored)
      .Text("mhz", side.mhz)
      .Text("holding", side.holding)
      .Json();
}

std::string GroupJson(const SurveyGroup& group, const EntryRecord& record) {
  return Object()
      .Number("system", group.system)
      .Number("record", group.record)
      .Number("number", group.number)
      .Text("systemName", group.system_name)
      .Text("groupName", group.group_name)
      .Text("kind", SystemKind(record))
      .Json();
}

std::string RecordJson(const EntryRecord& record) {
  Object object;
  object.Text("where", record.where)
      .Number("position", record.position)
      .Text("status", record.status())
      .Add("warning", Bool(record.warning()))
      .Add("moves", Bool(record.change && Moves(*record.change)))
      .Add("before", SideJson(record.before))
      .Add("after", record.after ? SideJson(*record.after) : "null")
      .Add("pastEnd", Bool(record.past_end));
  if (record.group) {
    object.Text("field", record.tx ? "TX" : "RX")
        .Add("group", GroupJson(*record.group, record))
        .Text("splitBefore", record.split_before)
        .Text("splitAfter", record.split_after);
  } else {
    object.Add("field", "null").Add("group", "null");
  }
  return object.Json();
}

// Each DAT group once, with the places of its RX and TX in "rows".
std::vector<std::string> GroupsJson(const std::vector<EntryRecord>& records) {
  std::vector<std::string> groups;
  for (std::size_t i = 0; i + 1 < records.size(); ++i) {
    const EntryRecord& rx = records[i];
    const EntryRecord& tx = records[i + 1];
    if (!rx.group || rx.tx || tx.group != rx.group || !tx.tx) continue;
    const Row row = GroupRowOf(rx, tx);
    Object group;
    group.Number("system", rx.group->system)
        .Number("record", rx.group->record)
        .Number("number", rx.group->number)
        .Text("systemName", rx.group->system_name)
        .Text("groupName", rx.group->group_name)
        .Text("kind", SystemKind(rx))
        .Text("place", GroupPlace(*rx.group))
        .Number("rx", static_cast<std::int64_t>(i))
        .Number("tx", static_cast<std::int64_t>(i + 1))
        .Text("splitBefore", rx.split_before)
        .Text("splitAfter", rx.split_after)
        .Text("status", row.status)
        .Add("warning", Bool(!row.mark.empty()));
    groups.push_back(group.Json());
    ++i;
  }
  return groups;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(Quoted(text.substr(start, end - start)));
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::string PreviewJson(const ViewModel& model, const FileFacts& file,
                        const PreviewFindings& preview) {
  Object counts;
  int moving = 0;
  int frequencies = 0;
  for (EntryStatus status : kAllStatuses) {
    const auto found = preview.counts.find(status);
    const int count = found == preview.counts.end() ? 0 : found->second;
    counts.Number(StatusText(status), count);
    if (Moves(status)) moving += count;
    if (status != EntryStatus::kEmpty) frequencies += count;
  }
  std::vector<std::string> rows;
  rows.reserve(preview.records.size());
  for (const EntryRecord& record : preview.records) rows.push_back(RecordJson(record));
  std::vector<std::string> areas;
  std::vector<SurveyArea> survey_areas;
  for (const auto& row : preview.survey.rows) {
    if (const SurveyArea* area = std::get_if<SurveyArea>(&row)) survey_areas.push_back(*area);
  }
  for (const std::string& line : AreaLines(survey_areas, false)) areas.push_back(Quoted(line));
  ReportOptions csv;
  csv.format = Format::kCsv;
  const Report notes = PreviewReportOf(model, file, preview, csv, true);
  Object stop;
  if (preview.survey.stop) {
    stop.Text("where", preview.survey.stop->where).Text("failure", preview.survey.stop->failure);
  }
  return Object()
      .Text("file", file.name)
      .Text("radio", model.radio)
      .Text("package", model.package)
      .Number("size", file.size)
      .Text("verdict", preview.verdict)
      .Add("counts", counts.Json())
      .Number("entries", static_cast<std::int64_t>(preview.records.size()))
      .Number("frequencies", frequencies)
      .Number("moving", moving)
      .Number("warnings", preview.warnings)
      .Number("trunkedMoving", preview.trunked_moving)
      .Text("outcome", preview.outcome)
      .Add("failure", preview.run.failure ? Quoted(*preview.run.failure) : "null")
      .Add("stop", preview.survey.stop ? stop.Json() : "null")
      .Add("refusal", preview.survey.refusal ? Quoted(*preview.survey.refusal) : "null")
      .Add("notes", Array(Lines(notes.notes)))
      .Add("areas", Array(areas))
      .Add("rows", Array(rows))
      .Add("groups", Array(GroupsJson(preview.records)))
      .Json();
}

}  // namespace orv::view
