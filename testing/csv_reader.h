// Reads the viewer's CSV back into rows of fields, for the tests: a table is a
// header line and its rows; tables are separated by an empty line.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace orv::testkit {

// One row as column name -> field.
using CsvRow = std::map<std::string, std::string>;
using CsvTable = std::vector<CsvRow>;

inline std::vector<std::vector<std::string>> CsvLines(const std::string& text) {
  std::vector<std::vector<std::string>> lines(1);
  std::string field;
  bool quoted = false;
  bool line_started = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
      line_started = true;
    } else if (c == ',') {
      lines.back().push_back(field);
      field.clear();
      line_started = true;
    } else if (c == '\n') {
      if (line_started || !field.empty()) lines.back().push_back(field);
      field.clear();
      line_started = false;
      lines.emplace_back();
    } else {
      field += c;
      line_started = true;
    }
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

// The tables of a CSV text, each row keyed by its header's column names.
inline std::vector<CsvTable> CsvTables(const std::string& text) {
  std::vector<CsvTable> tables;
  std::vector<std::string> header;
  for (const std::vector<std::string>& line : CsvLines(text)) {
    if (line.empty()) {
      header.clear();
      continue;
    }
    if (header.empty()) {
      header = line;
      tables.emplace_back();
      continue;
    }
    CsvRow row;
    for (std::size_t i = 0; i < header.size() && i < line.size(); ++i) row[header[i]] = line[i];
    tables.back().push_back(row);
  }
  return tables;
}

}  // namespace orv::testkit
