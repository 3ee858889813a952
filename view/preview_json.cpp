/*
 * Writes a preview's findings as one JSON object: facts and counts first, then notes and areas,
 * then the rows and the DAT groups. All of it goes through JsonOut into one string, so the order
 * of the calls is the order and nesting of the text. GroupStarts finds the RX and TX pairs once,
 * and Rows and Groups both use that list, which lets a row and its group name each other by index.
 */
#include "view/preview_json.h"

#include <cstdio>

#include "view/report_forms.h"

namespace orv::view {
namespace {

// A JSON string; bytes that are not ASCII pass as they are (names are shown
// as a terminal shows them, so they hold no control byte but the escaped).
bool NeedsEscape(char c) {
  // The cast matters where char is signed: a byte from 0x80 up would be negative there and be
  // escaped as a control byte.
  return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
}

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  // Length of the leading stretch that needs no escape; the loop below handles only what follows
  // it.
  std::size_t plain = 0;
  while (plain < text.size() && !NeedsEscape(text[plain])) ++plain;
  // Most texts need no escape: taken whole (a byte at a time is slow in WebAssembly).
  out.append(text.substr(0, plain));
  for (char c : text.substr(plain)) {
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
  out += '"';
}

// Writes one JSON text into a single string as it goes: the largest files
// hold 16320 entries, and building each part apart cost more than the rest.
class JsonOut {
 public:
  // Keeps a reference, so the string must outlive the writer. Nothing checks the nesting: callers
  // must match each Open, OpenArray and Item with its own close.
  explicit JsonOut(std::string& out) : out_(out) {}
  JsonOut& Open() { return Start("{"); }
  JsonOut& Close() { return End("}"); }
  // A member's name; its value follows.
  JsonOut& Name(std::string_view name) {
    if (!first_) out_ += ',';
    first_ = false;
    AppendQuoted(out_, name);
    out_ += ':';
    return *this;
  }
  JsonOut& Text(std::string_view name, std::string_view value) {
    Name(name);
    AppendQuoted(out_, value);
    return *this;
  }
  JsonOut& Number(std::string_view name, std::int64_t value) {
    return Name(name).Raw(std::to_string(value));
  }
  JsonOut& Bool(std::string_view name, bool value) { return Name(name).Raw(value ? "true" : "false"); }
  JsonOut& Null(std::string_view name) { return Name(name).Raw("null"); }
  JsonOut& OpenArray(std::string_view name) { return Name(name).Start("["); }
  JsonOut& CloseArray() { return End("]"); }
  // An item of an array that is an object: Item().Text(...)...Close().
  JsonOut& Item() {
    // first_ needs no clearing here: Open sets it for the new object's members, and the matching
    // Close clears it for the next item.
    if (!first_) out_ += ',';
    return Open();
  }
  JsonOut& TextItem(std::string_view value) {
    if (!first_) out_ += ',';
    first_ = false;
    AppendQuoted(out_, value);
    return *this;
  }

 private:
  JsonOut& Raw(std::string_view text) {
    out_.append(text);
    return *this;
  }
  // An object or array begins: its first member needs no comma.
  JsonOut& Start(std::string_view bracket) {
    first_ = true;
    return Raw(bracket);
  }
  JsonOut& End(std::string_view bracket) {
    // A closed object or array was itself a member of what surrounds it, so whatever follows needs
    // a comma. That is why one flag serves all depths: in {"a":{},"b":1} the inner close leaves
    // first_ false, and "b" gets its comma.
    first_ = false;
    return Raw(bracket);
  }
  std::string& out_;
  bool first_ = true;
};

void Side(JsonOut& json, std::string_view name, const EntrySide& side) {
  json.Name(name).Open().Text("stored", side.stored).Text("mhz", side.mhz).Text("holding", side.holding).Close();
}

// Each DAT group once, by its RX field's place in the records.
std::vector<std::size_t> GroupStarts(const std::vector<EntryRecord>& records) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i + 1 < records.size(); ++i) {
    const EntryRecord& rx = records[i];
    const EntryRecord& tx = records[i + 1];
    if (!rx.group || rx.tx || tx.group != rx.group || !tx.tx) continue;
    // Stores the RX index and then steps over the TX; the loop's own increment moves on to the
    // next record.
    starts.push_back(i++);
  }
  return starts;
}

void Rows(JsonOut& json, const std::vector<EntryRecord>& records,
          const std::vector<std::size_t>& group_starts) {
  json.OpenArray("rows");
  // Only moves forward, as the starts are in ascending order, so the rows need one pass. With
  // starts 4 and 6, rows 4 and 5 stay at group 0, and at row 6 the test 4 + 1 < 6 moves on to
  // group 1.
  std::size_t next_group = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const EntryRecord& record = records[i];
    // A record without a change, from a file that is only shown, reports that it does not move.
    json.Item()
        .Text("where", record.where)
        .Number("position", record.position)
        .Text("status", record.status())
        .Bool("warning", record.warning())
        .Bool("moves", record.change && Moves(*record.change));
    Side(json, "before", record.before);
    if (record.after) {
      Side(json, "after", *record.after);
    } else {
      json.Null("after");
    }
    json.Bool("pastEnd", record.past_end);
    while (next_group < group_starts.size() && group_starts[next_group] + 1 < i) ++next_group;
    const bool grouped = next_group < group_starts.size() &&
                         (group_starts[next_group] == i || group_starts[next_group] + 1 == i);
    // The group pointer is set here, since GroupStarts takes only pairs that share a group.
    if (grouped) {
      json.Text("field", record.tx ? "TX" : "RX");
      json.Name("group").Open()
          .Number("system", record.group->system)
          .Number("record", record.group->record)
          .Number("number", record.group->number)
          .Close();
      // An index into the "groups" array, which holds because Groups walks the same starts in the
      // same order.
      json.Number("groupAt", static_cast<std::int64_t>(next_group));
    } else {
      // Written as null rather than left out, so that each row has the same members.
      json.Null("field").Null("group").Null("groupAt");
    }
    json.Close();
  }
  json.CloseArray();
}

void Groups(JsonOut& json, const std::vector<EntryRecord>& records,
            const std::vector<std::size_t>& group_starts) {
  json.OpenArray("groups");
  for (std::size_t i : group_starts) {
    const EntryRecord& rx = records[i];
    // The group's status and warning come from the row that the text report forms, so both tell
    // the same. Record i + 1 exists because GroupStarts stops one short of the end.
    const Row row = GroupRowOf(rx, records[i + 1]);
    json.Item()
        .Number("system", rx.group->system)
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
        .Bool("warning", !row.mark.empty())
        .Close();
  }
  json.CloseArray();
}

void TextLines(JsonOut& json, std::string_view name, const std::vector<std::string>& lines) {
  json.OpenArray(name);
  for (const std::string& line : lines) json.TextItem(line);
  json.CloseArray();
}

// Splits at newlines and drops blank lines: "a\n\nb" gives "a" and "b". A last line without a
// newline is kept, and start then passes the end and stops the loop.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::string JsonQuoted(std::string_view text) {
  std::string out;
  AppendQuoted(out, text);
  return out;
}

std::string PreviewJson(const ViewModel& model, const FileFacts& file,
                        const PreviewFindings& preview) {
  int moving = 0;
  int frequencies = 0;
  // Everything but the empty entries counts as a frequency, including those whose stored bytes
  // give no valid reading.
  for (const auto& [status, count] : preview.counts) {
    if (Moves(status)) moving += count;
    if (status != EntryStatus::kEmpty) frequencies += count;
  }
  std::vector<SurveyArea> survey_areas;
  for (const auto& row : preview.survey.rows) {
    // The survey's rows are of several types; get_if gives null for those that are not areas.
    if (const SurveyArea* area = std::get_if<SurveyArea>(&row)) survey_areas.push_back(*area);
  }
  // The notes of the CSV form without its table; its verdict is the one
  // that speaks of the table below.
  ReportOptions csv;
  csv.format = Format::kCsv;
  std::vector<std::string> notes = LinesOf(PreviewReportOf(model, file, preview, csv, false).notes);
  // Counts on the verdict being the second line that is not blank. If PreviewReportOf puts another
  // line there, this replaces the wrong one.
  if (notes.size() > 1) notes[1] = preview.verdict;
  const std::vector<std::size_t> group_starts = GroupStarts(preview.records);

  std::string text;
  // An estimate that saves repeated growth, not a limit: 16320 records reserve 5,222,912 bytes,
  // and a longer text still fits.
  text.reserve(512 + 320 * preview.records.size());
  JsonOut json(text);
  json.Open()
      .Text("file", file.name)
      .Text("radio", model.radio)
      .Text("package", model.package)
      .Number("size", file.size)
      .Text("verdict", preview.verdict);
  json.Name("counts").Open();
  // Walks the full list of statuses rather than the counts found, so a status that no entry has
  // still appears, with 0.
  for (EntryStatus status : kAllStatuses) {
    const auto found = preview.counts.find(status);
    json.Number(StatusText(status), found == preview.counts.end() ? 0 : found->second);
  }
  json.Close()
      .Number("entries", static_cast<std::int64_t>(preview.records.size()))
      .Number("frequencies", frequencies)
      .Number("moving", moving)
      .Number("warnings", preview.warnings)
      .Number("trunkedMoving", preview.trunked_moving)
      .Text("outcome", preview.outcome);
  if (preview.run.failure) {
    json.Text("failure", *preview.run.failure);
  } else {
    json.Null("failure");
  }
  if (preview.survey.stop) {
    json.Name("stop").Open().Text("where", preview.survey.stop->where)
        .Text("failure", preview.survey.stop->failure).Close();
  } else {
    json.Null("stop");
  }
  if (preview.survey.refusal) {
    json.Text("refusal", *preview.survey.refusal);
  } else {
    json.Null("refusal");
  }
  TextLines(json, "notes", notes);
  TextLines(json, "areas", AreaLines(survey_areas, false));
  // Rows and Groups must get the same starts and records, or the indexes they write would point to
  // the wrong places.
  Rows(json, preview.records, group_starts);
  Groups(json, preview.records, group_starts);
  json.Close();
  return text;
}

}  // namespace orv::view
