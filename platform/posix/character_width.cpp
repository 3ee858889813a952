#include "platform/posix/character_width.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace orv::platform {
namespace {

struct WidthRange {
  char32_t first;
  char32_t last;
  CharacterWidth width;
};

constexpr CharacterWidth J = CharacterWidth::kJoins;
constexpr CharacterWidth W = CharacterWidth::kTwo;
constexpr CharacterWidth H = CharacterWidth::kHidden;

// In order, none overlapping. The combining marks of the European, Middle
// Eastern, Devanagari, Thai and Lao scripts and the general combining blocks;
// the wide blocks of the East Asian scripts and the emoji planes; the
// invisible format characters that ShownForTerminal shows as they are.
constexpr WidthRange kWidths[] = {
    {0x00AD, 0x00AD, H},    // soft hyphen
    {0x0300, 0x036F, J},    // combining diacritical marks
    {0x0483, 0x0489, J},    // Cyrillic
    {0x0591, 0x05BD, J},    // Hebrew points and accents
    {0x05BF, 0x05BF, J},
    {0x05C1, 0x05C2, J},
    {0x05C4, 0x05C5, J},
    {0x05C7, 0x05C7, J},
    {0x0610, 0x061A, J},    // Arabic
    {0x064B, 0x065F, J},
    {0x0670, 0x0670, J},
    {0x06D6, 0x06DC, J},
    {0x06DF, 0x06E4, J},
    {0x06E7, 0x06E8, J},
    {0x06EA, 0x06ED, J},
    {0x0711, 0x0711, J},    // Syriac
    {0x0730, 0x074A, J},
    {0x07A6, 0x07B0, J},    // Thaana
    {0x07EB, 0x07F3, J},    // N'Ko
    {0x0900, 0x0902, J},    // Devanagari
    {0x093A, 0x093A, J},
    {0x093C, 0x093C, J},
    {0x0941, 0x0948, J},
    {0x094D, 0x094D, J},
    {0x0951, 0x0957, J},
    {0x0962, 0x0963, J},
    {0x0E31, 0x0E31, J},    // Thai
    {0x0E34, 0x0E3A, J},
    {0x0E47, 0x0E4E, J},
    {0x0EB1, 0x0EB1, J},    // Lao
    {0x0EB4, 0x0EBC, J},
    {0x0EC8, 0x0ECD, J},
    {0x1100, 0x115F, W},    // Hangul leading consonants
    {0x1160, 0x11FF, J},    // Hangul vowels and trailing consonants, joined to the syllable
    {0x180E, 0x180E, H},    // Mongolian vowel separator
    {0x1AB0, 0x1AFF, J},    // combining diacritical marks extended
    {0x1DC0, 0x1DFF, J},    // combining diacritical marks supplement
    {0x200B, 0x200D, H},    // zero-width space, non-joiner, joiner
    {0x2060, 0x2064, H},    // word joiner, invisible operators
    {0x20D0, 0x20F0, J},    // combining marks for symbols
    {0x2E80, 0x3029, W},    // CJK radicals, ideographic space and punctuation
    {0x302A, 0x302D, J},    // ideographic tone marks
    {0x302E, 0x303E, W},
    {0x3041, 0x3098, W},    // Hiragana
    {0x3099, 0x309A, J},    // kana voiced sound marks
    {0x309B, 0x33FF, W},    // Katakana, Bopomofo, Hangul compatibility, CJK compatibility
    {0x3400, 0x4DBF, W},    // CJK ideographs
    {0x4E00, 0x9FFF, W},
    {0xA000, 0xA4CF, W},    // Yi
    {0xA960, 0xA97F, W},    // Hangul extended
    {0xAC00, 0xD7A3, W},    // Hangul syllables
    {0xF900, 0xFAFF, W},    // CJK compatibility ideographs
    {0xFE00, 0xFE0F, J},    // variation selectors
    {0xFE10, 0xFE19, W},    // vertical forms
    {0xFE20, 0xFE2F, J},    // combining half marks
    {0xFE30, 0xFE6F, W},    // CJK compatibility forms, small forms
    {0xFEFF, 0xFEFF, H},    // zero-width no-break space
    {0xFF00, 0xFF60, W},    // full-width forms
    {0xFFE0, 0xFFE6, W},
    {0xFFF9, 0xFFFB, H},    // interlinear annotation
    {0x1F300, 0x1F64F, W},  // emoji: pictographs, emoticons
    {0x1F680, 0x1F6FF, W},  // transport and map symbols
    {0x1F900, 0x1F9FF, W},  // supplemental pictographs
    {0x1FA70, 0x1FAFF, W},
    {0x20000, 0x2FFFD, W},  // CJK ideographs, planes 2 and 3
    {0x30000, 0x3FFFD, W},
    {0xE0001, 0xE0001, H},  // language tag
    {0xE0020, 0xE007F, H},  // tags
    {0xE0100, 0xE01EF, J},  // variation selectors supplement
};

constexpr bool InOrder() {
  for (std::size_t i = 0; i < std::size(kWidths); ++i) {
    if (kWidths[i].first > kWidths[i].last) return false;
    if (i > 0 && kWidths[i - 1].last >= kWidths[i].first) return false;
  }
  return true;
}
static_assert(InOrder(), "the width table is searched by halves");

}  // namespace

CharacterWidth WidthOf(char32_t code) {
  const WidthRange* range =
      std::upper_bound(std::begin(kWidths), std::end(kWidths), code,
                       [](char32_t value, const WidthRange& r) { return value < r.first; });
  if (range == std::begin(kWidths)) return CharacterWidth::kOne;
  --range;
  return code <= range->last ? range->width : CharacterWidth::kOne;
}

}  // namespace orv::platform
