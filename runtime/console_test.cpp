#include "runtime/console.h"
#include "runtime/number_text.h"

#include <string>

#include <gtest/gtest.h>

#include "runtime/capture_console.h"

namespace orv {
namespace {

struct NumberTextCase {
  float value;
  std::string text;
};

TEST(NumberText, SignPositionDigitsAndOneBlank) {
  const NumberTextCase cases[] = {
      {5, " 5 "},
      {2.5f, " 2.5 "},
      {100, " 100 "},
      {0.5f, " .5 "},
      {-3, "-3 "},
      {-0.25f, "-.25 "},
      {0, " 0 "},
      {-0.0f, " 0 "},
      {7, " 7 "},
      {240, " 240 "},
      {9999999, " 9999999 "},
      {1e7f, " 1E+07 "},
      {12345678, " 1.234568E+07 "},
      {-12345678, "-1.234568E+07 "},
      {1e-8f, " 1E-08 "},
      {1e-7f, " .0000001 "},
      {1.5e-7f, " 1.5E-07 "},
      {0.1234567f, " .1234567 "},
      {0.01234567f, " 1.234567E-02 "},
      {123.4567f, " 123.4567 "},
      {123.45678f, " 123.4568 "},
      {935.5125f, " 935.5125 "},
      {3.4e38f, " 3.4E+38 "},
  };
  for (const NumberTextCase& c : cases) {
    EXPECT_EQ(NumberText(c.value), c.text) << "value " << c.value;
  }
}

class ConsoleTest : public ::testing::Test {
 protected:
  void Use(std::vector<std::string> replies) {
    con_ = CaptureConsole(std::move(replies));
    UseConsole(con_);
  }
  void SetUp() override { UseConsole(con_); }
  const std::string& Screen() const { return con_.Screen(); }

  CaptureConsole con_;
};

TEST_F(ConsoleTest, NumberThenWordStandOnOneLine) {
  PrintNumber(5);
  PrintText("word");
  EXPECT_EQ(Screen(), " 5 word");
  EXPECT_EQ(CursorColumn(), 7);
}

TEST_F(ConsoleTest, LongTextBeginsANewLineWhenItDoesNotFit) {
  const std::string seventy(70, 'x');
  PrintText(std::string(38, 'n'));
  PrintText(seventy);
  EXPECT_EQ(Screen(), std::string(38, 'n') + "\n" + seventy);
  EXPECT_EQ(CursorColumn(), 70);

  Use({});
  PrintText(seventy);
  EXPECT_EQ(Screen(), seventy);

  // Exactly the room left fits; the last column moves the cursor on.
  Use({});
  PrintText(std::string(10, 'a'));
  PrintText(seventy);
  EXPECT_EQ(Screen(), std::string(10, 'a') + seventy + "\n");
  EXPECT_EQ(CursorColumn(), 0);
}

TEST_F(ConsoleTest, FullLineThenLineEndGivesAnEmptyLine) {
  PrintLine(std::string(80, 'x'));
  PrintLine("next");
  EXPECT_EQ(Screen(), std::string(80, 'x') + "\n\nnext\n");
}

TEST_F(ConsoleTest, TextLongerThanTheScreenContinuesOnTheNextLine) {
  PrintText(std::string(100, 'x'));
  EXPECT_EQ(Screen(), std::string(80, 'x') + "\n" + std::string(20, 'x'));
  EXPECT_EQ(CursorColumn(), 20);
}

TEST_F(ConsoleTest, PrintLineOfEmptyTextOnlyEndsTheLine) {
  PrintLine("");
  PrintText("ab");
  PrintLine("");
  EXPECT_EQ(Screen(), "\nab\n");
}

TEST_F(ConsoleTest, ClearScreenHomesTheCursor) {
  PrintText("abc");
  ClearScreen();
  EXPECT_EQ(CursorColumn(), 0);
  PrintText(std::string(78, 'y'));
  EXPECT_EQ(Screen(), "abc\f" + std::string(78, 'y'));
}

TEST_F(ConsoleTest, PrintZonesMoveToTheNextZoneOrEndTheLine) {
  struct Case {
    int before;
    std::string expected_tail;
    int column_after;
  };
  // Text ends at column `before`; what follows it on screen.
  const Case cases[] = {
      {27, " ", 28},                   // the usual frequency text: one blank
      {28, std::string(14, ' '), 42},  // a zone start still needs a blank
      {1, std::string(13, ' '), 14},
      {55, " ", 56},
      {56, "\n", 0},                   // fewer than 14 columns behind 70
      {69, "\n", 0},
  };
  for (const Case& c : cases) {
    Use({});
    PrintToNextZone(std::string(static_cast<std::size_t>(c.before), 'r'));
    EXPECT_EQ(Screen(), std::string(static_cast<std::size_t>(c.before), 'r') + c.expected_tail)
        << "text ending at " << c.before;
    EXPECT_EQ(CursorColumn(), c.column_after) << "text ending at " << c.before;
  }
}

TEST_F(ConsoleTest, FrequencyLineLayout) {
  PrintToNextZone("        Rx Freq. : 935.5125");
  PrintLine("        Tx Freq. : 896.5125");
  EXPECT_EQ(Screen(), "        Rx Freq. : 935.5125         Tx Freq. : 896.5125\n");
}

TEST_F(ConsoleTest, AskTextShowsPromptAtTheCursorAndTakesTheItem) {
  Use({"  radio.900  ", "\"a,b\""});
  PrintText("The latest file: ");
  EXPECT_EQ(AskText("Name"), "radio.900");
  EXPECT_EQ(AskText(""), "a,b");
  EXPECT_EQ(Screen(), "The latest file: Name?   radio.900  \n? \"a,b\"\n");
  EXPECT_EQ(CursorColumn(), 0);
}

TEST_F(ConsoleTest, AskTextRedoesASecondItem) {
  Use({"a,b", "ab"});
  EXPECT_EQ(AskText("File"), "ab");
  EXPECT_EQ(Screen(), "File? a,b\n\nRedo from start\nFile? ab\n");
}

TEST_F(ConsoleTest, AskNumberRedoesUntilTheReplyIsANumber) {
  Use({"12abc", "1E39", "1 2"});
  EXPECT_EQ(AskNumber("Enter System Number"), 12.0f);
  EXPECT_EQ(Screen(),
            "Enter System Number? 12abc\n\nRedo from start\n"
            "Enter System Number? 1E39\n\nOverflow\nRedo from start\n"
            "Enter System Number? 1 2\n");
}

TEST_F(ConsoleTest, AskNumberOfAnEmptyReplyIsZero) {
  Use({""});
  EXPECT_EQ(AskNumber("Group"), 0.0f);
  EXPECT_EQ(Screen(), "Group? \n");
}

TEST_F(ConsoleTest, OverlongReplyIsCut) {
  Use({std::string(300, '7')});
  EXPECT_EQ(AskText(""), std::string(255, '7'));
}

// A terminal shows the reply and the Enter itself; only the cursor moves.
class TerminalConsole : public CaptureConsole {
 public:
  using CaptureConsole::CaptureConsole;
  bool EchoReplies() const override { return false; }
};

TEST(ConsoleTerminal, RepliesAreNotWrittenAgain) {
  TerminalConsole con{{"x", "4"}};
  UseConsole(con);
  PrintText("Sys ");
  EXPECT_EQ(AskNumber("No"), 4.0f);
  PrintText("done");
  EXPECT_EQ(con.Screen(), "Sys No? \nRedo from start\nNo? done");
}

TEST_F(ConsoleTest, EndOfInputEndsTheRunInsteadOfAskingForEver) {
  Use({"bad"});
  try {
    AskNumber("Group");
    FAIL() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.text, "Input past end of file");
    EXPECT_EQ(f.where.module, place::kConsoleReply.module);
    EXPECT_EQ(f.where.site, place::kConsoleReply.site);
  }
  EXPECT_EQ(Screen(), "Group? bad\n\nRedo from start\nGroup? ");
}

class BreakConsole : public CaptureConsole {
 public:
  Reply ReadLine(std::string&, int) override { return Reply::kBreak; }
};

TEST(ConsoleBreak, CtrlCWhileTypingIsABreakRequest) {
  BreakConsole con;
  UseConsole(con);
  EXPECT_THROW(AskText("Name"), BreakRequest);
  ReportBreak();
  EXPECT_EQ(con.Screen(), "Name? *Break*\nHit any key to return to system\n");
  EXPECT_EQ(con.KeyWaits(), 1);
  EXPECT_EQ(CursorColumn(), 0);
}

TEST_F(ConsoleTest, FailureReport) {
  PrintText("Processing");
  ReportFailure(Failure{"Overflow", place::kKpg25dListStart});
  EXPECT_EQ(Screen(),
            "Processing\nOverflow in module ORVANTIK at address 0003:0010\n"
            "\nHit any key to return to system\n");
  EXPECT_EQ(con_.KeyWaits(), 1);
  EXPECT_EQ(CursorColumn(), 0);
}

TEST_F(ConsoleTest, FailureReportShowsThePlaceInUpperCaseHex) {
  ReportFailure(Failure{"Disk full", FailurePlace{0xAB1, 0xFF}});
  EXPECT_EQ(Screen(),
            "\nDisk full in module ORVANTIK at address 0AB1:00FF\n"
            "\nHit any key to return to system\n");
}

}  // namespace
}  // namespace orv
