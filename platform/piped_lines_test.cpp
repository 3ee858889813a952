// Reply lines cut from piped input, the same for the program and the page.
#include "platform/piped_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console_io.h"

namespace orv::platform {
namespace {

// Cuts input fed in pieces of chunk bytes, then its end: every reply line.
std::vector<std::string> Lines(std::string_view input, std::size_t chunk) {
  std::vector<std::string> lines;
  PipedLineCut cut;
  while (!input.empty()) {
    std::string_view piece = input.substr(0, chunk);
    input.remove_prefix(piece.size());
    while (cut.Take(piece)) lines.push_back(cut.Line());
  }
  if (!cut.Empty()) lines.push_back(cut.Line());
  return lines;
}

TEST(PipedLines, CutAtLineFeedsWhateverThePieces) {
  const std::string long_line(300, '7');
  struct Case {
    std::string input;
    std::vector<std::string> lines;
  } cases[] = {
      {"E\n1\n", {"E", "1"}},
      {"\n\n", {"", ""}},
      {"E\r\n", {"E"}},                    // the carriage return before the line feed is dropped
      {"1\r\r\n", {"1\r"}},                // only the last one
      {"a\rb\n", {"a\rb"}},                // one inside the line stays
      {"last", {"last"}},                  // a line the end of input ends
      {"last\r", {"last"}},
      {long_line + "\nx\n", {std::string(kLongestReply, '7'), "x"}},
      {std::string(kLongestReply, 'a') + "\r\n", {std::string(kLongestReply, 'a')}},
      {std::string(kLongestReply + 1, 'a') + "\r\n", {std::string(kLongestReply, 'a')}},
      {std::string("\xff\0z\n", 4), {std::string("\xff\0z", 3)}},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{4096}}) {
      EXPECT_EQ(Lines(c.input, chunk), c.lines) << '"' << c.input << "\" in pieces of " << chunk;
    }
  }
}

}  // namespace
}  // namespace orv::platform
