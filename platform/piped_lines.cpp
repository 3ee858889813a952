/*
 * Cuts reply lines from input that arrives in pieces, holding an unfinished line between calls.
 * Take is repeated until it returns false, with Line called after each true.
 */
#include "platform/piped_lines.h"

#include <cstring>

#include "platform/console_io.h"

namespace orv::platform {

bool PipedLineCut::Take(std::string_view& input) {
  const void* newline = std::memchr(input.data(), '\n', input.size());
  const std::size_t taken =
      newline != nullptr ? static_cast<std::size_t>(static_cast<const char*>(newline) - input.data())
                         : input.size();
  // Cannot wrap below zero: line_ never grows past kLongestReply + 1 bytes.
  const std::size_t room = kLongestReply + 1 - line_.size();
  line_.append(input.data(), taken < room ? taken : room);
  length_ += taken;
  input.remove_prefix(taken);
  if (newline == nullptr) return false;
  input.remove_prefix(1);
  return true;
}

std::string PipedLineCut::Line() {
  std::string line = std::move(line_);
  // Equal lengths mean no byte was dropped, so a final carriage return really ended the line.
  if (length_ == line.size() && !line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kLongestReply) line.resize(kLongestReply);
  line_.clear();
  length_ = 0;
  return line;
}

}  // namespace orv::platform
