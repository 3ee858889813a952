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
struct Row {
  std::string where, position, before, after, mhz_before, mhz_after, status, note;
};

// An entry's record as a row: before and after when it has both.
Row RowOf(const EntryRecord& record);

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
  void AddLine(const std::string& line) { table_.AddLine(line, {}); }
  std::string Text() const { return TextTable(table_); }

 private:
  bool changes_;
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

// Items joined by ", " into lines of at most kTextWidth, an item never cut.
std::string ListLines(const std::vector<std::string>& items);
// The text lines, each wrapped to the terminal's width; empty ones left out.
std::string Lines(const std::vector<std::string>& lines);

// A text report, or a CSV table with its notes for stderr.
Report Assemble(const ReportOptions& options, const std::string& text_head, const Sheet& sheet,
                bool with_table, const std::vector<std::string>& after_table,
                const std::string& text_tail = "");

}  // namespace orv::view
