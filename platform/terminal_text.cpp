#include "platform/terminal_text.h"

namespace orv::platform {
namespace {

struct CodeRange {
  unsigned first;
  unsigned last;
};

// Shown escaped though valid. The direction marks and overrides show nothing
// themselves but reorder what follows: "oof.009" could be shown for another
// name. The line and paragraph separators end a line where a terminal or a
// log reader takes them as one. The rest show nothing at all (zero-width
// spaces and joiners, the soft hyphen, the Hangul fillers, the tags), so two
// different names would look the same.
constexpr CodeRange kHidden[] = {
    {0x00AD, 0x00AD},    // soft hyphen
    {0x061C, 0x061C},    // Arabic letter mark
    {0x115F, 0x1160},    // Hangul choseong and jungseong fillers
    {0x200B, 0x200F},    // zero-width space, non-joiner, joiner; LRM, RLM
    {0x2028, 0x202E},    // line and paragraph separators; embeddings, overrides
    {0x2060, 0x2064},    // word joiner, invisible operators
    {0x2066, 0x206F},    // isolates; deprecated format characters
    {0x3164, 0x3164},    // Hangul filler
    {0xFEFF, 0xFEFF},    // zero-width no-break space
    {0xFFA0, 0xFFA0},    // half-width Hangul filler
    {0xE0000, 0xE007F},  // tags
};

bool IsHidden(unsigned code) {
  for (const CodeRange& range : kHidden) {
    if (code >= range.first && code <= range.last) return true;
  }
  return false;
}

// The length of the valid UTF-8 sequence of two or more bytes that starts at
// text[at] (code: the code point it encodes), else 0.
std::size_t SequenceLength(std::string_view text, std::size_t at, unsigned& code) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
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
  if (overlong || surrogate || code > 0x10FFFF) return 0;
  return length;
}

// A C1 control (also written in UTF-8) drives a terminal as ESC does.
bool ShownEscaped(unsigned code) { return (code >= 0x80 && code <= 0x9F) || IsHidden(code); }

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
  if (byte < 0x80) return 0;
  unsigned code = 0;
  const std::size_t length = SequenceLength(text, at, code);
  return ShownEscaped(code) ? 0 : length;
}

std::size_t EscapedCharacterLength(std::string_view text, std::size_t at) {
  if (static_cast<unsigned char>(text[at]) < 0x80) return 0;
  unsigned code = 0;
  const std::size_t length = SequenceLength(text, at, code);
  return ShownEscaped(code) ? length : 0;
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
