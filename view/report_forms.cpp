/*
 * Puts findings into print in two forms. Entries and stray byte runs both become rows of plain
 * strings, which the text and CSV tables then lay out in their own column order. Assemble joins a
 * finished table with the sentences around it: a text report goes wholly to the first part of the
 * result, while CSV keeps its sentences apart so that the table stays readable by a program.
 */
#include "view/report_forms.h"

#include "platform/ascii.h"

namespace orv::view {
namespace {

// CsvRows::Add must give its cells in this order. There is no column for a row's note, so that
// text appears in the text form alone.
const std::vector<std::string> kCsvColumns = {"File",   "Model",      "Where",     "Position",
                                              "Before", "After",      "MHz before", "MHz after",
                                              "Status"};

}  // namespace

// The values follow the order of Row's fields. All of them are strings, so two swapped values
// would still compile and land under the wrong heading.
Row RowOf(const EntryRecord& record) {
  return {record.where,
          std::to_string(record.position),
          record.before.stored,
          record.after ? record.after->stored : "",
          record.before.mhz,
          record.after ? record.after->mhz : "",
          std::string(record.status()),
          record.past_end ? "past the end of the file" : ""};
}

// The dots appear only when something was cut: with a limit of 8, eight bytes print in full and a
// ninth turns into " ...".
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
  // The largest value of the type, so that HexBytes cuts nothing.
  const std::size_t shown = static_cast<std::size_t>(-1);
  std::vector<Row> rows;
  for (const ByteRun& run : runs) {
    const std::string where = run.first == run.last()
                                  ? "byte " + std::to_string(run.first)
                                  : "bytes " + std::to_string(run.first) + "-" +
                                        std::to_string(run.last());
    // Bytes outside the entries have no MHz reading, so those cells stay empty and the status says
    // what the row is.
    rows.push_back({where, std::to_string(run.first), HexBytes(run.before, shown),
                    HexBytes(run.after, shown), "", "", "outside the entries", ""});
  }
  return rows;
}

std::string OutsideText(const std::vector<ByteRun>& runs) {
  Table table;
  table.columns = {"From", "To", "Before", "After"};
  for (const ByteRun& run : runs) {
    table.Add({std::to_string(run.first), std::to_string(run.last()), HexBytes(run.before, 8),
               HexBytes(run.after, 8)});
  }
  return TextTable(table);
}

// Columns and csv_only run in parallel, one flag a column, and Add has to match them. With bytes
// false, a table of changes shows Where, MHz before, MHz after and Status.
TextRows::TextRows(bool changes, bool bytes) : changes_(changes) {
  table_.columns = changes ? std::vector<std::string>{"Where", "Position", "Before", "After",
                                                      "MHz before", "MHz after", "Status", "Note"}
                           : std::vector<std::string>{"Where", "Position", "Stored", "MHz",
                                                      "Status", "Note"};
  // Without --bytes the position, the stored bytes and the notes stay out,
  // so that a table fits a terminal of 80 columns.
  table_.csv_only = changes ? std::vector<bool>{false, !bytes, !bytes, !bytes, false, false,
                                                false, !bytes}
                            : std::vector<bool>{false, !bytes, !bytes, false, false, !bytes};
}

void TextRows::Add(const Row& row) {
  if (changes_) {
    table_.Add({row.where, row.position, row.before, row.after, row.mhz_before, row.mhz_after,
                row.status, row.note});
  } else {
    // A view has a single side, so the two cells for the side after are dropped here.
    table_.Add({row.where, row.position, row.before, row.mhz_before, row.status, row.note});
  }
}

CsvRows::CsvRows(const std::string& radio, const std::string& file) : radio_(radio), file_(file) {
  table_.columns = kCsvColumns;
}

void CsvRows::Add(const Row& row) {
  table_.Add({file_, radio_, row.where, row.position, row.before, row.after, row.mhz_before,
              row.mhz_after, row.status});
}

std::string ListLines(const std::vector<std::string>& items) {
  std::string text;
  std::size_t line = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string item = items[i] + (i + 1 < items.size() ? "," : "");
    // The 1 is the space before the item: a line of 70 and an item of 9, comma included, make 80.
    // An item wider than the limit gets a line of its own, and the test of line keeps it from
    // starting the text with a break.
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

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    // Callers pass an empty string for a sentence that does not apply, so it must not leave a
    // blank line.
    if (!line.empty()) out += Wrapped(line);
  }
  return out;
}

// The tail is used by the text form alone; callers that print CSV add the same facts as rows.
// Without a table, CSV output is empty but its notes are still returned.
Report Assemble(const ReportOptions& options, const std::string& text_head, const Sheet& sheet,
                bool with_table, const std::vector<std::string>& after_table,
                const std::string& text_tail) {
  if (options.format == Format::kCsv) {
    std::vector<std::string> notes;
    if (!text_head.empty()) notes.push_back(text_head);
    // CsvLines returns a reference, so both iterators belong to the same vector.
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
  out += Lines(after_table) + text_tail;
  return {out, ""};
}


}  // namespace orv::view
