#include "platform/terminal_text.h"

#include <gtest/gtest.h>

namespace orv::platform {
namespace {

TEST(ShownForTerminal, KeepsPrintableTextAndEscapesWhatCouldDriveTheTerminal) {
  struct Case {
    std::string_view text;
    std::string_view shown;
  } cases[] = {
      {"RADIO.900", "RADIO.900"},
      {"C:\\DATA\\my radio.900", "C:\\DATA\\my radio.900"},
      {"r\xC3\xA4" "dio.900", "r\xC3\xA4" "dio.900"},              // a UTF-8 letter
      {"\xE2\x82\xAC.900", "\xE2\x82\xAC.900"},                     // three bytes
      {"\xF0\x9F\x93\xBB", "\xF0\x9F\x93\xBB"},                     // four bytes
      {"\x1b[2J\x1b[Hx.900", "\\x1B[2J\\x1B[Hx.900"},               // C0: ESC
      {"a\tb\nc\rd", "a\\x09b\\x0Ac\\x0Dd"},
      {"del\x7f", "del\\x7F"},
      {"\x9b" "2J", "\\x9B2J"},                                     // C1 CSI as one byte
      {"\xC2\x9B" "2J", "\\xC2\\x9B2J"},                            // C1 CSI in UTF-8
      {"\xC2\x80" "a", "\\xC2\\x80a"},                              // the C1 range's ends
      {"\xC2\x9F" "a", "\\xC2\\x9Fa"},
      {"\xC2\xA0" "a", "\xC2\xA0" "a"},                              // no-break space: shown
      {"\xC2\x7F", "\\xC2\\x7F"},
      {"a\xE2\x80\xAE" "009.b", "a\\xE2\\x80\\xAE009.b"},  // right-to-left override
      {"\xE2\x81\xA6x", "\\xE2\\x81\\xA6x"},                           // left-to-right isolate
      {"a\xD8\x9C" "b", "a\\xD8\\x9Cb"},                                // Arabic letter mark
      {"a\xE2\x80\xA8" "b", "a\\xE2\\x80\\xA8b"},                        // line separator
      {"a\xE2\x80\xA9" "b", "a\\xE2\\x80\\xA9b"},                        // paragraph separator
      {"\xE2\x80\xA7\xE2\x80\xAF", "\xE2\x80\xA7\xE2\x80\xAF"},              // their neighbours stay
      {"\xE2\x80\x94", "\xE2\x80\x94"},                                 // a dash stays
      // Characters that show nothing: two names would look the same.
      {"a\xE2\x80\x8B" "b", "a\\xE2\\x80\\x8Bb"},                        // zero-width space
      {"a\xE2\x80\x8D" "b", "a\\xE2\\x80\\x8Db"},                        // zero-width joiner
      {"a\xE2\x81\xA0" "b", "a\\xE2\\x81\\xA0b"},                        // word joiner
      {"a\xE2\x81\xA4" "b", "a\\xE2\\x81\\xA4b"},                        // invisible plus
      {"a\xE2\x81\xAA\xE2\x81\xAF", "a\\xE2\\x81\\xAA\\xE2\\x81\\xAF"},   // deprecated format
      {"\xEF\xBB\xBF" "a", "\\xEF\\xBB\\xBFa"},                          // byte order mark
      {"a\xC2\xAD" "b", "a\\xC2\\xADb"},                                  // soft hyphen
      {"\xE3\x85\xA4", "\\xE3\\x85\\xA4"},                               // Hangul filler
      {"\xE1\x85\x9F\xE1\x85\xA0", "\\xE1\\x85\\x9F\\xE1\\x85\\xA0"},   // choseong, jungseong fillers
      {"\xEF\xBE\xA0", "\\xEF\\xBE\\xA0"},                               // half-width filler
      {"a\xF3\xA0\x80\x80", "a\\xF3\\xA0\\x80\\x80"},                     // U+E0000
      {"a\xF3\xA0\x81\xBF", "a\\xF3\\xA0\\x81\\xBF"},                     // U+E007F, the last tag
      {"\xE2\x80\x8A\xE2\x81\xA5\xE1\x85\x9E\xF3\xA0\x82\x80",             // their neighbours stay
       "\xE2\x80\x8A\xE2\x81\xA5\xE1\x85\x9E\xF3\xA0\x82\x80"},
      {"\xC3", "\\xC3"},                                            // cut short
      {"\xC3(", "\\xC3("},
      {"\xC0\xAF", "\\xC0\\xAF"},                                   // overlong
      {"\xE0\x80\xAF", "\\xE0\\x80\\xAF"},                          // overlong
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                          // a surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},                 // past U+10FFFF
      {"\xFF\xFE", "\\xFF\\xFE"},
      {std::string_view("a\0b", 3), "a\\x00b"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShownForTerminal(c.text), c.shown) << c.shown;
  }
}

}  // namespace
}  // namespace orv::platform
