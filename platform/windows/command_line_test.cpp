// The command line as Windows hands it over: one text that the program takes
// apart itself (quotes group words; the blanks typed are kept for the name).
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include "platform/windows/command_tail.h"
#include "platform/windows/wide.h"

namespace orv::platform::windows {
namespace {

TEST(WindowsCommandLine, TheTextAfterTheProgramNameWithoutGroupingQuotes) {
  struct Case {
    std::wstring command_line;
    std::string text;
  } cases[] = {
      {L"orvantik", ""},
      {L"orvantik radio.900", "radio.900"},
      {L"orvantik.exe   radio.900  ", "radio.900  "},
      {L"\"C:\\Program Files\\orvantik.exe\" radio.900", "radio.900"},
      {L"orvantik my  radio.900", "my  radio.900"},
      {L"orvantik \"my radio.900\"", "my radio.900"},
      {L"orvantik \"C:\\data dir\\\\\"radio.900", "C:\\data dir\\radio.900"},
      {L"orvantik \"C:\\data dir\\\"radio.900", "C:\\data dir\"radio.900"},
      {L"orvantik C:\\DATA\\RADIO.900", "C:\\DATA\\RADIO.900"},
      {L"orvantik a\\\"b.900", "a\"b.900"},  // an escaped quote stays, to be refused
      {L"orvantik \"\"", ""},
      {L"orvantik \t\xe4\x3b1.900", "\xc3\xa4\xce\xb1.900"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Narrow(WithoutGroupingQuotes(AfterProgramName(c.command_line))), c.text)
        << Narrow(c.command_line);
  }
}

TEST(WindowsCommandLine, ArgumentsAreCutAtBlanksOutsideQuotes) {
  EXPECT_EQ(SplitArguments(L"--diff \"keep\\radio.900\"  radio.900"),
            (std::vector<std::wstring>{L"--diff", L"keep\\radio.900", L"radio.900"}));
  EXPECT_EQ(SplitArguments(L"\"\" a\\\\\"b c\" \\\\x"),
            (std::vector<std::wstring>{L"", L"a\\b c", L"\\\\x"}));
  EXPECT_TRUE(SplitArguments(L"   ").empty());
}

TEST(WindowsCommandLine, ThisProcessHasAProgramName) {
  // The test program's own command line: whatever follows its name are
  // options of the test framework, never the name itself.
  for (const std::string& argument : CommandArguments(0, nullptr)) {
    EXPECT_EQ(argument.find("orvantik_platform_tests"), std::string::npos) << argument;
    EXPECT_EQ(argument.rfind("--gtest", 0), 0u) << argument;
  }
}

}  // namespace
}  // namespace orv::platform::windows
