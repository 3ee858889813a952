// Names and replies shown on a terminal: a file name is whatever bytes the
// file system holds, and a reply whatever was typed or piped in; neither may
// drive the terminal (clear the screen, move the cursor, forge lines).
#pragma once

#include <string>
#include <string_view>

namespace orv::platform {

// The text as a terminal may show it: printable ASCII and valid UTF-8 as they
// are; C0 and C1 controls (also C1 written in UTF-8), the Unicode direction
// marks and overrides, the line and paragraph separators, the characters that
// show nothing (zero-width spaces and joiners, the soft hyphen, the Hangul
// fillers, the tags), DEL and bytes that are not valid UTF-8 as "\xNN", one
// for each byte.
std::string ShownForTerminal(std::string_view text);

// How many bytes of text from at on ShownForTerminal shows as they are: the
// length of the printable character there (1 to 4), or 0 when the byte at at
// is shown as "\xNN".
std::size_t PrintableLength(std::string_view text, std::size_t at);
// The length of the valid UTF-8 character at at that ShownForTerminal shows
// escaped (a C1 control, a direction mark, a character that shows nothing),
// else 0: escaped, it is still one character.
std::size_t EscapedCharacterLength(std::string_view text, std::size_t at);
// Appends byte as "\xNN".
void AppendEscaped(std::string& out, unsigned char byte);

}  // namespace orv::platform
