// Reading the directory listing the way the driver reads any list of items:
// items are separated by commas and line ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv {

// Leading blanks and tabs of an item are skipped, trailing blanks removed; an
// item that starts with a double quote runs to the next double quote (what
// follows it up to the next separator is dropped); an empty line is one empty
// item. "\r\n", "\n" and "\r" each end a line.
std::vector<std::string> ReadListingItems(std::string_view text);

}  // namespace orv
