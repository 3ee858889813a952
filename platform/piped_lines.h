// Reply lines from input that is no terminal (a pipe, a file): a line ends at
// a line feed, a carriage return just before it is dropped, and only the first
// kLongestReply bytes of a longer line are kept. The program's standard input
// and the web page's replies are both cut here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::platform {

class PipedLineCut {
 public:
  // Takes bytes from the front of input up to and including the next line
  // feed; true when it ended the line. Each byte is looked at once, and only
  // what a reply can use is kept (plus one byte, to tell a carriage return at
  // the line's end from one further on).
  bool Take(std::string_view& input);
  // True while no byte of a line has come (a line feed alone is a line).
  bool Empty() const { return length_ == 0; }
  // The line cut so far, as a reply; the cut starts afresh.
  std::string Line();

 private:
  std::string line_;
  std::size_t length_ = 0;  // of the whole line, kept or not
};

}  // namespace orv::platform
