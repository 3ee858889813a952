// The viewer's tables, shown as aligned text for a terminal or as CSV for a
// spreadsheet.
#pragma once

#include <string>
#include <vector>

namespace orv::view {

struct Table {
  struct Row {
    std::vector<std::string> cells;  // one per column
    std::string line;                // when set, the text form shows this line instead
  };
  std::vector<std::string> columns;
  std::vector<bool> csv_only;  // columns the text form leaves out (same length as columns, or empty)
  std::vector<Row> rows;

  void Add(std::vector<std::string> cells) { rows.push_back({std::move(cells), {}}); }
  void AddLine(std::string line, std::vector<std::string> cells) {
    rows.push_back({std::move(cells), std::move(line)});
  }
};

// The width of a terminal that the text forms keep to.
inline constexpr std::size_t kTextWidth = 80;

// Columns two blanks apart, a column empty in every row left out, no trailing
// blanks; a row shown as a line is wrapped to kTextWidth.
std::string TextTable(const Table& table);
// The text broken at blanks into lines of at most width characters (a word
// longer than that stands alone on its line); every line ends with "\n".
std::string Wrapped(const std::string& text, std::size_t width = kTextWidth);
// A header line and one line per row; fields holding a comma, a quote or a
// line end are quoted, quotes doubled.
std::string CsvTable(const Table& table);

}  // namespace orv::view
