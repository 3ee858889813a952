/*
 * Turns entry records and runs of bytes into the rows, tables and wrapped lines that the reports
 * print. RecordRows takes records in file order, joins a group's RX with the TX that follows,
 * drops what is not listed and passes the rest to a Sheet, which fills a text table and a CSV
 * table side by side. Assemble then takes the table that the options ask for and sets the head and
 * closing lines around it. RecordRows keeps a waiting RX by pointer, so the records must stay in
 * place until Finish, and Finish must come before the table is read.
 */
#include "view/report_forms.h"

#include "platform/ascii.h"

namespace orv::view {
namespace {

// The columns after Status came later: the ones before keep their places.
const std::vector<std::string> kCsvColumns = {
    "File",       "Model",     "Where",       "Position",    "Before", "After",
    "MHz before", "MHz after", "Status",      "Warning",     "Split before",
    "Split after", "System",   "System name", "Group name"};

// The mark of a row that warns: a sign, so that no colour is needed.
constexpr char kWarningMark[] = "!";

// The blank before the quote is part of the result, so an unnamed group reads "group 3" with
// nothing trailing. Quotes inside the name are kept as they are.
std::string Quoted(const std::string& name) { return name.empty() ? "" : " \"" + name + "\""; }

}  // namespace

std::string SystemKind(const EntryRecord& record) {
  if (!record.group) return "";
  return record.group->trunked ? "trunked" : "conventional";
}

std::string GroupPlace(const SurveyGroup& group) {
  return "group " + std::to_string(group.number) + Quoted(group.group_name);
}

std::string SystemHeading(const SurveyGroup& group) {
  return "system " + std::to_string(group.system) + Quoted(group.system_name) + " (" +
         (group.trunked ? "trunked" : "conventional") + "):";
}

// Serves single entries in the text table and every entry in the CSV. The before side is required,
// the after side may be missing and then leaves its cells empty.
Row RowOf(const EntryRecord& record) {
  Row row;
  row.where = record.where;
  row.position = std::to_string(record.position);
  row.before = record.before.stored;
  row.after = record.after ? record.after->stored : "";
  row.mhz_before = record.before.mhz;
  row.mhz_after = record.after ? record.after->mhz : "";
  row.status = record.status();
  row.note = record.past_end ? "past the end of the file" : "";
  row.mark = record.warning() ? kWarningMark : "";
  row.split_before = record.split_before;
  row.split_after = record.split_after;
  row.system = SystemKind(record);
  if (record.group) {
    row.system_name = record.group->system_name;
    row.group_name = record.group->group_name;
  }
  return row;
}

// Both records must belong to a DAT group, since rx.group is read without a test. The system's
// kind and the names stay empty here: the text table has no columns for them, and the CSV gets its
// rows from RowOf.
Row GroupRowOf(const EntryRecord& rx, const EntryRecord& tx) {
  const std::string rx_status(rx.status());
  const std::string tx_status(tx.status());
  Row row;
  row.where = GroupPlace(*rx.group);
  row.position = std::to_string(rx.position);
  // The stored bytes of both fields, RX first.
  row.before = rx.before.stored + " / " + tx.before.stored;
  // The joined cell needs both halves, so it stays empty when either field has no after value. The
  // MHz cells are filled one by one.
  if (rx.after && tx.after) row.after = rx.after->stored + " / " + tx.after->stored;
  row.mhz_before = rx.before.mhz;
  row.mhz_after = rx.after ? rx.after->mhz : "";
  // Two fields with the same status x show "x" once; statuses x and y show "RX x, TX y".
  row.status = rx_status == tx_status ? rx_status : "RX " + rx_status + ", TX " + tx_status;
  row.note = rx.past_end || tx.past_end ? "past the end of the file" : "";
  row.mark = rx.warning() || tx.warning() ? kWarningMark : "";
  row.split_before = rx.split_before;
  row.split_after = rx.split_after;
  row.tx_mhz_before = tx.before.mhz;
  row.tx_mhz_after = tx.after ? tx.after->mhz : "";
  return row;
}

// With at_most 8, a run of 8 bytes is shown whole, and a run of 10 shows 8 pairs of digits and
// then " ...". No bytes give an empty text.
std::string HexBytes(const std::vector<int>& bytes, std::size_t at_most) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size() && i < at_most; ++i) {
    if (i > 0) text += ' ';
    text += Hex(static_cast<unsigned>(bytes[i]), 2);
  }
  if (bytes.size() > at_most) text += " ...";
  return text;
}

std::vector<Row> OutsideRows(const std::vector<ByteRun>& runs) {
  // -1 as a size_t is the largest value it can hold, so HexBytes never cuts a run for the CSV.
  const std::size_t shown = static_cast<std::size_t>(-1);
  std::vector<Row> rows;
  for (const ByteRun& run : runs) {
    // last() is the run's final byte, not the one after it: a run from 5 to 5 is "byte 5", one
    // from 5 to 9 is "bytes 5-9".
    const std::string where = run.first == run.last()
                                  ? "byte " + std::to_string(run.first)
                                  : "bytes " + std::to_string(run.first) + "-" +
                                        std::to_string(run.last());
    Row row;
    row.where = where;
    row.position = std::to_string(run.first);
    row.before = HexBytes(run.before, shown);
    row.after = HexBytes(run.after, shown);
    row.status = "outside the entries";
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string OutsideText(const std::vector<ByteRun>& runs) {
  Table table;
  table.columns = {"From", "To", "Before", "After"};
  for (const ByteRun& run : runs) {
    // Eight bytes take 23 characters, 27 with the dots, so the Before and After cells leave room
    // for the two positions on one terminal line.
    table.Add({std::to_string(run.first), std::to_string(run.last()), HexBytes(run.before, 8),
               HexBytes(run.after, 8)});
  }
  return TextTable(table);
}

TextRows::TextRows(bool changes, bool bytes) : changes_(changes), bytes_(bytes) {
  // The first column holds the mark of a row that warns.
  table_.columns = changes ? std::vector<std::string>{"", "Where", "Position", "Before", "After",
                                                      "MHz before", "MHz after", "Status", "Note"}
                           : std::vector<std::string>{"", "Where", "Position", "Stored", "MHz",
                                                      "Status", "Note"};
  // Without --bytes the position, the stored bytes and the notes stay out,
  // so that a table fits a terminal of 80 columns.
  table_.csv_only = changes ? std::vector<bool>{false, false, !bytes, !bytes, !bytes, false, false,
                                                false, !bytes}
                            : std::vector<bool>{false, false, !bytes, !bytes, false, false, !bytes};
}

void TextRows::Add(const Row& row) {
  if (changes_) {
    table_.Add({row.mark, row.where, row.position, row.before, row.after, row.mhz_before,
                row.mhz_after, row.status, row.note});
  } else {
    table_.Add({row.mark, row.where, row.position, row.before, row.mhz_before, row.status, row.note});
  }
}

void TextRows::AddGroup(const Row& row) {
  // Done once, at the first group. Just the columns and their flags are replaced, so a line
  // already in the table, such as the system's heading that comes before its first group, stays.
  if (!groups_) {
    // Every entry of a DAT file is a field of a group: the columns are the group's.
    groups_ = true;
    const bool b = bytes_;
    if (changes_) {
      table_.columns = {"", "Where", "Position", "Before", "After", "RX before", "RX after",
                        "TX before", "TX after", "Split before", "Split after", "Status", "Note"};
      // One flag for each column above, in the same order. A new column needs its place in the
      // names, in these flags and in the matching Add below, or the cells shift.
      table_.csv_only = {false, false, !b, !b, !b, false, false, false, false, false, false,
                         false, !b};
    } else {
      table_.columns = {"", "Where", "Position", "Stored", "RX", "TX", "Split", "Status", "Note"};
      table_.csv_only = {false, false, !b, !b, false, false, false, false, !b};
    }
  }
  if (changes_) {
    table_.Add({row.mark, row.where, row.position, row.before, row.after, row.mhz_before,
                row.mhz_after, row.tx_mhz_before, row.tx_mhz_after, row.split_before,
                row.split_after, row.status, row.note});
  } else {
    // A plain view has no after side: the RX, TX and Split columns take the before values.
    table_.Add({row.mark, row.where, row.position, row.before, row.mhz_before, row.tx_mhz_before,
                row.split_before, row.status, row.note});
  }
}

CsvRows::CsvRows(const std::string& radio, const std::string& file) : radio_(radio), file_(file) {
  table_.columns = kCsvColumns;
}

// The cells must follow the order of kCsvColumns, fifteen in all. The mark becomes the word
// "warning" here, and row.note has no column.
void CsvRows::Add(const Row& row) {
  table_.Add({file_, radio_, row.where, row.position, row.before, row.after, row.mhz_before,
              row.mhz_after, row.status, row.mark.empty() ? "" : "warning", row.split_before,
              row.split_after, row.system, row.system_name, row.group_name});
}

void RecordRows::Heading(const EntryRecord& record) {
  // Called just before a row is shown, never for a record that is filtered out, so a system with
  // no listed rows gets no heading. The heading goes to the text table alone; the CSV has the
  // system's names in columns.
  if (!headings_ || !record.group || record.group->system == system_shown_) return;
  system_shown_ = record.group->system;
  sheet_.AddTextLine(SystemHeading(*record.group));
}

bool RecordRows::IsListed(const EntryRecord& record) const {
  switch (listed_) {
    case Listed::kAll: return true;
    case Listed::kWarnings: return record.warning();
    case Listed::kDiffering: return record.differs;
  }
  return true;
}

// An RX is not shown at once: it waits for the next record, which decides whether the two share a
// row. An RX already waiting is shown first, alone, so that it is not lost.
void RecordRows::Add(const EntryRecord& record) {
  if (record.group && !record.tx) {
    Finish();
    rx_ = &record;
    return;
  }
  // The pair is known by the two records pointing to the same group, not by equal numbers or
  // names.
  if (rx_ != nullptr && record.group == rx_->group) {
    const EntryRecord& rx = *rx_;
    // Cleared before the return below, so that a later Finish does not show a pair that was left
    // out.
    rx_ = nullptr;
    // One listed field is enough for the text row, which shows both. If only the TX warns, the CSV
    // gets the TX row and not the RX row.
    if (!IsListed(rx) && !IsListed(record)) return;
    Heading(rx);
    sheet_.AddGroup(rx, record, IsListed(rx), IsListed(record));
    return;
  }
  // Reached by a record of no group, or by a TX whose RX is not waiting. The field still waiting
  // goes first, which keeps the file's order.
  Finish();
  if (!IsListed(record)) return;
  Heading(record);
  sheet_.Add(RowOf(record));
}

void RecordRows::AddLine(const std::string& line) {
  Finish();
  sheet_.AddLine(line);
}

// Does nothing when no field waits, so calling it again is harmless. The pointer is cleared first,
// so the same field is not shown twice.
void RecordRows::Finish() {
  if (rx_ == nullptr) return;
  const EntryRecord& rx = *rx_;
  rx_ = nullptr;
  if (!IsListed(rx)) return;
  Heading(rx);
  sheet_.Add(RowOf(rx));
}

namespace {

// "system 4" as its kind and number; number -1 when it has none.
std::pair<std::string, int> KindAndNumber(const std::string& where) {
  // Splits at the last blank: "system 4" gives "system" and 4. A text with no blank, nothing after
  // it, or something other than digits there comes back whole with -1.
  const std::size_t blank = where.rfind(' ');
  if (blank == std::string::npos || blank + 1 == where.size()) return {where, -1};
  for (std::size_t i = blank + 1; i < where.size(); ++i) {
    if (where[i] < '0' || where[i] > '9') return {where, -1};
  }
  return {where.substr(0, blank), std::stoi(where.substr(blank + 1))};
}

std::string WithoutBytes(const std::string& text) {
  const std::size_t open = text.rfind(" (");
  // An empty text has no " (" and returns here before back() is asked for its last character.
  // "absent (pointer bytes FF FF)" becomes "absent".
  if (open == std::string::npos || text.back() != ')') return text;
  return text.substr(0, open);
}

}  // namespace

std::vector<std::string> AreaLines(const std::vector<SurveyArea>& areas, bool bytes) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < areas.size()) {
    const auto [kind, first] = KindAndNumber(areas[i].where);
    // The bytes are dropped before the texts are compared, so areas that differ in nothing but
    // those bytes can still share a line.
    const std::string text = bytes ? areas[i].text : WithoutBytes(areas[i].text);
    std::size_t j = i + 1;
    int last = first;
    while (first >= 0 && j < areas.size()) {
      const auto [next_kind, number] = KindAndNumber(areas[j].where);
      const std::string next_text = bytes ? areas[j].text : WithoutBytes(areas[j].text);
      // A run goes on while kind and text stay the same and the number rises by one. Systems 4, 5,
      // 6 and 8, all absent, give "systems 4-6: absent" and "system 8: absent".
      if (next_kind != kind || number != last + 1 || next_text != text) break;
      last = number;
      ++j;
    }
    lines.push_back(last == first ? areas[i].where + ": " + text
                                  : kind + "s " + std::to_string(first) + "-" +
                                        std::to_string(last) + ": " + text);
    i = j;
  }
  return lines;
}

std::string ListLines(const std::vector<std::string>& items) {
  std::string text;
  std::size_t line = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string item = items[i] + (i + 1 < items.size() ? "," : "");
    // The 1 is the blank between items, and the comma is already in the item's size: a line of 70
    // and an item of 10 need 81. An item wider than the limit gets a line to itself, and no empty
    // line comes before the first item.
    if (line > 0 && line + 1 + item.size() > kTextWidth) {
      text += '\n';
      line = 0;
    } else if (line > 0) {
      text += ' ';
      ++line;
    }
    text += item;
    line += item.size();
  }
  return text;
}

// Skipping empty lines lets the reports list optional sentences without testing whether they have
// anything to say.
std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    if (!line.empty()) out += Wrapped(line);
  }
  return out;
}

// For CSV the table and the notes are returned apart, so that no sentence gets among the data.
// text_tail is not used there: callers put such content in after_table or in rows.
Report Assemble(const ReportOptions& options, const std::string& text_head, const Sheet& sheet,
                bool with_table, const std::vector<std::string>& after_table,
                const std::string& text_tail) {
  if (options.format == Format::kCsv) {
    std::vector<std::string> notes;
    if (!text_head.empty()) notes.push_back(text_head);
    notes.insert(notes.end(), sheet.CsvLines().begin(), sheet.CsvLines().end());
    notes.insert(notes.end(), after_table.begin(), after_table.end());
    std::string out = with_table ? sheet.Table() : "";
    std::string note_text;
    for (const std::string& note : notes) {
      if (!note.empty()) note_text += note + "\n";
    }
    return {out, note_text};
  }
  std::string out = Lines({text_head});
  // Appended: "\n" + a temporary trips a false -Wrestrict of g++ 12 (Release).
  if (with_table) out.append("\n").append(sheet.Table()).append("\n");
  // The tail is not wrapped again, because it can hold a finished table whose columns wrapping
  // would break.
  out += Lines(after_table) + text_tail;
  return {out, ""};
}


}  // namespace orv::view
