#include "view/table.h"

#include <algorithm>

namespace orv::view {
namespace {

std::string CsvField(const std::string& field) {
  if (field.find_first_of(",\"\n\r") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

void CsvLine(std::string& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    out += CsvField(fields[i]);
  }
  out += '\n';
}

void TrimRight(std::string& line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
}

}  // namespace

std::string TextTable(const Table& table) {
  const std::size_t n = table.columns.size();
  std::vector<bool> shown(n, false);
  std::vector<std::size_t> width(n, 0);
  for (std::size_t c = 0; c < n; ++c) {
    if (c < table.csv_only.size() && table.csv_only[c]) continue;
    for (const Table::Row& row : table.rows) {
      if (!row.line.empty() || c >= row.cells.size() || row.cells[c].empty()) continue;
      shown[c] = true;
      width[c] = std::max(width[c], row.cells[c].size());
    }
    width[c] = std::max(width[c], table.columns[c].size());
  }
  auto line_of = [&](const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t c = 0; c < n; ++c) {
      if (!shown[c]) continue;
      std::string cell = c < cells.size() ? cells[c] : std::string();
      cell.resize(width[c], ' ');
      line += cell + "  ";
    }
    TrimRight(line);
    return line + "\n";
  };
  std::string out = line_of(table.columns);
  for (const Table::Row& row : table.rows) {
    out += row.line.empty() ? line_of(row.cells) : Wrapped(row.line);
  }
  return out;
}

std::string Wrapped(const std::string& text, std::size_t width) {
  std::string out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line;
    std::size_t word_start = start;
    while (word_start < end) {
      std::size_t word_end = text.find(' ', word_start);
      if (word_end == std::string::npos || word_end > end) word_end = end;
      const std::string word = text.substr(word_start, word_end - word_start);
      if (!line.empty() && line.size() + 1 + word.size() > width) {
        out += line + "\n";
        line.clear();
      }
      if (!line.empty()) line += ' ';
      line += word;
      word_start = word_end + 1;
    }
    out += line + "\n";
    if (end == text.size()) break;
    start = end + 1;
  }
  return out;
}

std::string CsvTable(const Table& table) {
  std::string out;
  CsvLine(out, table.columns);
  for (const Table::Row& row : table.rows) {
    std::vector<std::string> cells = row.cells;
    cells.resize(table.columns.size());
    CsvLine(out, cells);
  }
  return out;
}

}  // namespace orv::view
