#include "view/table.h"

#include <gtest/gtest.h>

namespace orv::view {
namespace {

TEST(Table, TextAlignsAndLeavesOutEmptyColumnsCsvQuotes) {
  Table table;
  table.columns = {"Model", "Where", "Note", "MHz"};
  table.csv_only = {true, false, false, false};
  table.Add({"TK-941", "list 0 record 10", "", "935.0125"});
  table.AddLine("list 1: absent", {"TK-941", "list 1", "", ""});
  table.Add({"TK-941", "x", "", "-"});
  EXPECT_EQ(TextTable(table),
            "Where             MHz\n"
            "list 0 record 10  935.0125\n"
            "list 1: absent\n"
            "x                 -\n");

  Table csv;
  csv.columns = {"Where", "Note"};
  csv.Add({"list 0", "pointer 6850, 3 records"});
  csv.Add({"a \"b\"", ""});
  // A line break, of either kind, stays inside its field.
  csv.Add({"two\nlines", "a\rb"});
  EXPECT_EQ(CsvTable(csv), "Where,Note\nlist 0,\"pointer 6850, 3 records\"\n\"a \"\"b\"\"\",\n"
                           "\"two\nlines\",\"a\rb\"\n");
}

TEST(Table, WrappedBreaksAtBlanksAndKeepsLongWordsWhole) {
  const struct {
    std::string text;
    std::string wrapped;
  } cases[] = {
      {"short line", "short line\n"},
      {"aaa bbb ccc", "aaa bbb\nccc\n"},
      {"aaa bbbbbbbbbbbb c", "aaa\nbbbbbbbbbbbb\nc\n"},
      {"one\ntwo three four", "one\ntwo three\nfour\n"},
      {"", "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Wrapped(c.text, 10), c.wrapped) << c.text;
}

}  // namespace
}  // namespace orv::view
