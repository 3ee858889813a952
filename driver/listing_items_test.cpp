/*
 * Checks the item splitter on small texts, each paired with the exact list it must give.
 */
#include "driver/listing_items.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using Items = std::vector<std::string>;

TEST(ListingItems, SplitsAtCommasAndLineEnds) {
  struct Case {
    std::string text;
    Items items;
  };
  // A comma inside a number splits too: "1,234 bytes" is two items. An empty text gives no item,
  // an empty line gives one.
  const Case cases[] = {
      {"", {}},
      {"RADIO    900      4096 12-23-26  7:56a\r\n", {"RADIO    900      4096 12-23-26  7:56a"}},
      {"  a  \n\tb\n", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"1,234 bytes\nfree", {"1", "234 bytes", "free"}},
      {"a,\nb", {"a", "", "b"}},
      {"a,,b\r\n", {"a", "", "b"}},
      {"\"x, y\" junk,z\n", {"x, y", "z"}},
      {"\"open to the end", {"open to the end"}},
      {"a\rb", {"a", "b"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadListingItems(c.text), c.items) << "text: " << c.text;
  }
}

}  // namespace
}  // namespace orv
