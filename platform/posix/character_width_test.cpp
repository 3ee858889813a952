#include "platform/posix/character_width.h"

#include <gtest/gtest.h>

namespace orv::platform {
namespace {

TEST(CharacterWidth, CountsColumnsAsTerminalsDraw) {
  struct Case {
    char32_t code;
    CharacterWidth width;
  } cases[] = {
      {U'a', CharacterWidth::kOne},        {0x00E9, CharacterWidth::kOne},   // é
      {0x00AD, CharacterWidth::kHidden},   // soft hyphen
      {0x02FF, CharacterWidth::kOne},      {0x0300, CharacterWidth::kJoins},  // the block's ends
      {0x036F, CharacterWidth::kJoins},    {0x0370, CharacterWidth::kOne},
      {0x05D0, CharacterWidth::kOne},      {0x05B4, CharacterWidth::kJoins},  // Hebrew letter, point
      {0x0E01, CharacterWidth::kOne},      {0x0E48, CharacterWidth::kJoins},  // Thai letter, tone mark
      {0x200B, CharacterWidth::kHidden},   {0x2060, CharacterWidth::kHidden},
      {0xFEFF, CharacterWidth::kHidden},
      {0x20AC, CharacterWidth::kOne},      // €
      {0x4E2D, CharacterWidth::kTwo},      {0xAC00, CharacterWidth::kTwo},    // 中, 가
      {0x1161, CharacterWidth::kJoins},    // a Hangul vowel joined to its syllable
      {0x3000, CharacterWidth::kTwo},      {0x303F, CharacterWidth::kOne},
      {0x3099, CharacterWidth::kJoins},    {0xFF21, CharacterWidth::kTwo},    // full-width A
      {0xFF61, CharacterWidth::kOne},      // half-width kana
      {0xFE0F, CharacterWidth::kJoins},    // variation selector
      {0x1F600, CharacterWidth::kTwo},     {0x1F650, CharacterWidth::kOne},
      {0x20000, CharacterWidth::kTwo},     {0xE0100, CharacterWidth::kJoins},
      {0x10FFFF, CharacterWidth::kOne},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WidthOf(c.code), c.width) << std::hex << static_cast<unsigned>(c.code);
  }
}

}  // namespace
}  // namespace orv::platform
