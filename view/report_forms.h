// The text and CSV forms of the viewer's reports: the rows they print (an
// entry's record, or a run of bytes outside the entries), the text table that
// fits a terminal, the one CSV table of every run with its notes, and the
// wrapped lines around them. The reports decide what to say; these print it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "view/comparison.h"
#include "view/entry_record.h"
#include "view/reports.h"
#include "view/table.h"

namespace orv::view {

// One entry, or one run of bytes outside the entries, as every form shows it.
// mark: "!" on a row that warns. A DAT field's row also carries its group's
// split, its system's kind and names.
struct Row {
  std::string where, position, before, after, mhz_before, mhz_after, status, note;
  std::string mark, split_before, split_after, system, system_name, group_name;
  std::string tx_mhz_before, tx_mhz_after;  // a DAT group's row: its TX field
};

// An entry's record as a row: before and after when it has both.
Row RowOf(const EntryRecord& record);
// A DAT group's two fields as the one row of the text forms: RX and TX side
// by side (mhz_before and mhz_after the RX field's), the split before
// and after, the status of both.
Row GroupRowOf(const EntryRecord& rx, const EntryRecord& tx);
// "conventional", "trunked", or empty for an entry of no DAT group.
std::string SystemKind(const EntryRecord& record);
// "group 3 "**TEST**"": a DAT group and its name, as the text forms show it.
std::string GroupPlace(const SurveyGroup& group);
// "system 2 "System 2" (trunked)": the heading of a DAT system's groups.
std::string SystemHeading(const SurveyGroup& group);

// The CSV rows of the bytes outside the entries, every byte shown.
std::vector<Row> OutsideRows(const std::vector<ByteRun>& runs);
// The text table of the bytes outside the entries; a long run is cut short
// so that the table fits a terminal.
std::string OutsideText(const std::vector<ByteRun>& runs);
// "9A 41 ..." with at most at_most bytes shown.
std::string HexBytes(const std::vector<int>& bytes, std::size_t at_most);

// The text form of a view (changes false) or of a before-and-after table.
// Lines (skipped areas, a stop) are shown between the rows where they fall.
class TextRows {
 public:
  TextRows(bool changes, bool bytes);
  void Add(const Row& row);
  // A DAT group's row; its table takes the columns of RX and TX side by side.
  void AddGroup(const Row& row);
  void AddLine(const std::string& line) { table_.AddLine(line, {}); }
  std::string Text() const { return TextTable(table_); }

 private:
  bool changes_;
  bool bytes_;
  bool groups_ = false;
  Table table_;
};

// The one CSV table of every run, whatever the model and the mode.
class CsvRows {
 public:
  CsvRows(const std::string& radio, const std::string& file);
  void Add(const Row& row);
  std::string Text() const { return CsvTable(table_); }

 private:
  std::string radio_;
  std::string file_;
  Table table_;
};

// Both forms at once: the caller adds every row and line, and picks one.
class Sheet {
 public:
  Sheet(const std::string& radio, const std::string& file, bool changes,
        const ReportOptions& options)
      : options_(options), text_(changes, options.bytes), csv_(radio, file) {}
  void Add(const Row& row) {
    text_.Add(row);
    csv_.Add(row);
  }
  // A DAT group: one row in the text table, a row for each field in the CSV
  // (only those asked for).
  void AddGroup(const EntryRecord& rx, const EntryRecord& tx, bool rx_in_csv = true,
                bool tx_in_csv = true) {
    text_.AddGroup(GroupRowOf(rx, tx));
    if (rx_in_csv) csv_.Add(RowOf(rx));
    if (tx_in_csv) csv_.Add(RowOf(tx));
  }
  // A line in the text table only (a DAT system's heading).
  void AddTextLine(const std::string& line) { text_.AddLine(line); }
  // A line among the rows: in the text table, or a note beside the CSV.
  void AddLine(const std::string& line) {
    text_.AddLine(line);
    csv_lines_.push_back(line);
  }
  std::string Table() const {
    return options_.format == Format::kCsv ? csv_.Text() : text_.Text();
  }
  const std::vector<std::string>& CsvLines() const { return csv_lines_; }

 private:
  ReportOptions options_;
  TextRows text_;
  CsvRows csv_;
  std::vector<std::string> csv_lines_;
};

// Which records a table lists: all of them, or those that warn or differ.
enum class Listed { kAll, kWarnings, kDiffering };

// Feeds a sheet the records in order: a DAT group's two fields as one text
// row (shown when either field is listed; the CSV has the fields listed),
// each other record a row. headings: a DAT system's heading line before its
// first row shown (where the table has no line of its own for the system).
class RecordRows {
 public:
  RecordRows(Sheet& sheet, Listed listed, bool headings)
      : sheet_(sheet), listed_(listed), headings_(headings) {}
  void Add(const EntryRecord& record);
  // A line among the rows; a field waiting for its pair is shown first.
  void AddLine(const std::string& line);
  // Shows a field still waiting for its pair.
  void Finish();

 private:
  void Heading(const EntryRecord& record);
  bool IsListed(const EntryRecord& record) const;
  Sheet& sheet_;
  Listed listed_;
  bool headings_;
  const EntryRecord* rx_ = nullptr;  // a group's RX, waiting for its TX
  int system_shown_ = 0;
};

// Lists, blocks or systems that follow each other, as lines: a run of them
// of one kind that says the same is one line ("systems 4-32: absent"). The
// bytes that tell why ("(pointer bytes FF FF)") only with bytes.
std::vector<std::string> AreaLines(const std::vector<SurveyArea>& areas, bool bytes);

// Items joined by ", " into lines of at most kTextWidth, an item never cut.
std::string ListLines(const std::vector<std::string>& items);
// The text lines, each wrapped to the terminal's width; empty ones left out.
std::string Lines(const std::vector<std::string>& lines);

// A text report, or a CSV table with its notes for stderr.
Report Assemble(const ReportOptions& options, const std::string& text_head, const Sheet& sheet,
                bool with_table, const std::vector<std::string>& after_table,
                const std::string& text_tail = "");

}  // namespace orv::view
