// How many columns of a terminal a character takes, from a table of its own:
// the program reads no locale, so the system's idea of widths (wcwidth)
// depends on settings the user never made for it.
#pragma once

namespace orv::platform {

enum class CharacterWidth {
  kOne,
  kTwo,     // East Asian wide and full-width characters, most emoji
  kJoins,   // a combining mark: no column of its own, drawn on the character before it
  kHidden,  // shows nothing and is no mark (zero-width space, word joiner, ...)
};

// For a Unicode code point that ShownForTerminal shows as it is. Characters
// that the table does not name take one column.
CharacterWidth WidthOf(char32_t code);

}  // namespace orv::platform
