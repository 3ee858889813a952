/*
 * Cuts a text into items in one pass, with one index that each item leaves on a separator or at
 * the end.
 */
#include "driver/listing_items.h"

namespace orv {

std::vector<std::string> ReadListingItems(std::string_view text) {
  std::vector<std::string> items;
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto at_line_end = [&](std::size_t k) { return text[k] == '\n' || text[k] == '\r'; };
  // Takes "\r\n" as one line end, so that it adds no empty item; needs i < n.
  auto skip_line_end = [&]() {
    if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
    ++i;
  };
  while (i < n) {
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::string item;
    if (i < n && text[i] == '"') {
      std::size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) close = n;
      item.assign(text.substr(i + 1, close - i - 1));
      i = close < n ? close + 1 : n;
      while (i < n && text[i] != ',' && !at_line_end(i)) ++i;
    } else {
      std::size_t start = i;
      while (i < n && text[i] != ',' && !at_line_end(i)) ++i;
      item.assign(text.substr(start, i - start));
      while (!item.empty() && item.back() == ' ') item.pop_back();
    }
    items.push_back(std::move(item));
    if (i < n) {
      if (text[i] == ',') {
        ++i;
        // A comma at the very end of a line still leaves an empty item behind it.
        if (i >= n || at_line_end(i)) items.emplace_back();
        // The line end goes with the empty item just added. Left in place it would give a second
        // one: "a,\nb" must give three items, not four.
        if (i < n && at_line_end(i)) skip_line_end();
      } else {
        skip_line_end();
      }
    }
  }
  return items;
}

}  // namespace orv
