#include "platform/terminal_text.h"

namespace orv::platform {
namespace {

// The length of the valid UTF-8 sequence of two or more bytes that starts at
// text[at] and encodes a printable character (not a C1 control), else 0.
std::size_t PrintableSequenceLength(std::string_view text, std::size_t at) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  unsigned code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  const bool c1_control = code >= 0x80 && code <= 0x9F;
  // The direction marks and overrides show nothing themselves but reorder
  // what follows: "oof.009" could be shown for another name. The line and
  // paragraph separators end a line where a terminal or a log reader takes
  // them as one.
  const bool direction_control = code == 0x061C || code == 0x200E || code == 0x200F ||
                                 code == 0x2028 || code == 0x2029 ||
                                 (code >= 0x202A && code <= 0x202E) ||
                                 (code >= 0x2066 && code <= 0x2069);
  if (overlong || surrogate || c1_control || direction_control || code > 0x10FFFF) return 0;
  return length;
}

}  // namespace

void AppendEscaped(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

std::size_t PrintableLength(std::string_view text, std::size_t at) {
  const unsigned char byte = static_cast<unsigned char>(text[at]);
  if (byte >= 0x20 && byte < 0x7F) return 1;
  return byte >= 0x80 ? PrintableSequenceLength(text, at) : 0;
}

std::string ShownForTerminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    if (const std::size_t length = PrintableLength(text, at)) {
      out.append(text.substr(at, length));
      at += length;
    } else {
      AppendEscaped(out, static_cast<unsigned char>(text[at]));
      ++at;
    }
  }
  return out;
}

}  // namespace orv::platform
