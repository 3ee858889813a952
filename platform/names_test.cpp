// The DOS name rules, the same on every system.
#include "platform/names.h"

#include <gtest/gtest.h>

#include "platform/name_paths.h"

namespace orv::platform {
namespace {

// The check looks at characters alone, so blanks, wildcards and an empty name pass here although
// FitsEightDotThree refuses them. A colon is accepted only after a single letter at the start:
// "A:RADIO.900" passes, while "1:", "AB:" and a second colon do not. The NUL row gives its length,
// since a view made from the bare literal would end before the NUL.
TEST(BadFileName, RefusesWhatDosRefuses) {
  struct Case {
    std::string_view name;
    bool bad;
  } cases[] = {
      {"RADIO.900", false},  {"radio file.dat", false}, {"A:RADIO.900", false},
      {"c:\\data\\r.dat", false}, {"sub/r.dat", false}, {"*.900", false},
      {"", false},           {"it's.dat", false},       {"RADIO.900  ", false},
      {"a\"b.dat", true},    {"a+b.dat", true},         {"a,b.dat", true},
      {"a;b.dat", true},     {"a<b", true},             {"a=b", true},
      {"a>b", true},         {"a[b", true},             {"a]b", true},
      {"a|b", true},         {"RADIO:900", true},       {"1:RADIO.900", true},
      {"AB:RADIO.900", true}, {"A:B:RADIO", true},      {"a\tb", true},
      {std::string_view("a\0b", 3), true}, {"a\x7f", true}, {"\x1b", true},
  };
  for (const Case& c : cases) {
    // The quotes in the message make an empty name or trailing blanks visible when a row fails.
    EXPECT_EQ(IsBadFileName(c.name), c.bad) << '"' << c.name << '"';
  }
}

// The point may stand with nothing after it ("RADIO."), but at least one character must come
// before it, so ".900" does not fit.
TEST(EightDotThree, NameOfOneToEightAndExtensionUpToThree) {
  struct Case {
    std::string_view name;
    bool fits;
  } cases[] = {
      {"RADIO.900", true}, {"r.9", true},          {"LONGNAME.900", true}, {"RADIO", true},
      {"RADIO.", true},    {"it's.dat", true},     {"LONGNAME1.900", false}, {"x.9000", false},
      {".900", false},     {"", false},            {"a b.900", false},     {"a,b.900", false},
      {"a\"b.900", false}, {"a.b.c", false},       {"*.900", false},       {"a?.900", false},
      {"a+b.900", false},  {"a\\b.900", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitsEightDotThree(c.name), c.fits) << '"' << c.name << '"';
  }
}

TEST(Wildcards, MatchAsTheDosDirectorySearchDoes) {
  struct Case {
    std::string_view pattern, name;
    bool matches;
  } cases[] = {
      {"*.900", "RADIO.900", true},    {"*.900", "radio.900", true},
      {"*.900", "x.9000", false},      {"*.900", "longname.900", true},
      {"*.900", "longname1.900", false}, {"*.900", "a b.900", false},
      {"*.900", "RADIO.910", false},   {"*.900", "RADIO", false},
      {"*.dat", "KPG.DAT", true},      {"*.DA?", "kpg.dat", true},
      {"*.9", "A.9", true},            {"*.9", "A.900", false},
      {"*", "RADIO", true},            {"*", "RADIO.900", false},
      {"*.*", "RADIO", true},          {"*.*", "RADIO.900", true},
      {"*.", "RADIO", true},           {"*.", "RADIO.900", false},
      {"RADIO?.900", "RADIO.900", true}, {"RADIO?.900", "radio1.900", true},
      {"RADIO?.900", "RADIO12.900", false}, {"?????.900", "radio.900", true},
      {"????.900", "radio.900", false}, {"R*O.900", "RXYZ.900", true},
      {"r*.9?0", "Radio.910", true},   {"radio.900", "RADIO.900", true},
      {"radio.900", "RADIO.9000", false}, {"RADIO.???", "RADIO", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatches(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
  }
  EXPECT_TRUE(HasWildcard("*.900"));
  EXPECT_TRUE(HasWildcard("RADIO?.DAT"));
  EXPECT_FALSE(HasWildcard("RADIO.DAT"));
}

// The doubled "//" must not yield an empty directory between DATA and sub.
TEST(SplitPath, CutsAtBothSeparatorsAndKeepsTheDrive) {
  SplitName split = SplitPath("c:\\DATA//sub\\radio.900");
  EXPECT_EQ(split.drive, "c:");
  EXPECT_TRUE(split.absolute);
  EXPECT_EQ(split.directories, (std::vector<std::string_view>{"DATA", "sub"}));
  EXPECT_EQ(split.last, "radio.900");
  // A drive without a separator after it leaves the name relative.
  split = SplitPath("A:radio.900");
  EXPECT_EQ(split.drive, "A:");
  EXPECT_FALSE(split.absolute);
  EXPECT_TRUE(split.directories.empty());
  // A trailing separator makes sub a directory and leaves the last component empty.
  split = SplitPath("sub/");
  EXPECT_EQ(split.drive, "");
  EXPECT_EQ(split.last, "");
}

}  // namespace
}  // namespace orv::platform
