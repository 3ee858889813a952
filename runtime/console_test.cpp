/*
 * Drives a Console over a screen kept in memory and compares the bytes that reached it, often with
 * the cursor column too. The fixture pairs a CaptureConsole holding scripted replies with a
 * Console that refers to it; Use replaces both, so that one test can play several scenes. Three
 * subclasses of CaptureConsole override one method each, to stand for a terminal that echoes by
 * itself, a break while typing and a screen whose writes fail. The first table tests NumberText,
 * which PrintNumber prints through.
 */
#include "runtime/console.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "runtime/capture_console.h"
#include "runtime/number_text.h"
#include "testing/failure_address.h"

namespace orv {
namespace {

using testkit::AddressOf;

struct NumberTextCase {
  float value;
  std::string text;
};

TEST(NumberText, SignPositionDigitsAndOneBlank) {
  // A blank takes the place of the minus sign, and one more follows the digits. Seven significant
  // digits are kept, so 12345678 rounds to 1.234568E+07. A fraction stays plain while seven
  // decimals can hold it: .1234567 does, but .01234567 would need eight and goes to the exponent
  // form.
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
  // A fresh console, the cursor in column 0, answering with these replies.
  void Use(std::vector<std::string> replies) {
    // The old Console holds a reference to con_, so it goes before con_ is given new contents.
    console_.reset();
    con_ = CaptureConsole(std::move(replies));
    console_ = std::make_unique<Console>(con_);
  }
  void SetUp() override { Use({}); }
  const std::string& Screen() const { return con_.Screen(); }
  Console& C() { return *console_; }

  // Declared before console_ and so destroyed after it: the Console's reference stays valid to the
  // end.
  CaptureConsole con_;
  std::unique_ptr<Console> console_;
};

TEST_F(ConsoleTest, NumberThenWordStandOnOneLine) {
  C().PrintNumber(5);
  C().PrintText("word");
  EXPECT_EQ(Screen(), " 5 word");
  // Three columns for " 5 " and four for the word.
  EXPECT_EQ(C().CursorColumn(), 7);
}

TEST_F(ConsoleTest, LongTextBeginsANewLineWhenItDoesNotFit) {
  const std::string seventy(70, 'x');
  C().PrintText(std::string(38, 'n'));
  // Only 42 columns are left behind the first 38, so the line is ended before any of the 70 are
  // written.
  C().PrintText(seventy);
  EXPECT_EQ(Screen(), std::string(38, 'n') + "\n" + seventy);
  EXPECT_EQ(C().CursorColumn(), 70);

  Use({});
  C().PrintText(seventy);
  EXPECT_EQ(Screen(), seventy);

  // Exactly the room left fits; the last column moves the cursor on.
  Use({});
  C().PrintText(std::string(10, 'a'));
  C().PrintText(seventy);
  EXPECT_EQ(Screen(), std::string(10, 'a') + seventy + "\n");
  EXPECT_EQ(C().CursorColumn(), 0);
}

TEST_F(ConsoleTest, FullLineThenLineEndGivesAnEmptyLine) {
  // The 80th character already moves the cursor to a new line; PrintLine then ends that empty line
  // as well, which gives the blank row.
  C().PrintLine(std::string(80, 'x'));
  C().PrintLine("next");
  EXPECT_EQ(Screen(), std::string(80, 'x') + "\n\nnext\n");
}

TEST_F(ConsoleTest, TextLongerThanTheScreenContinuesOnTheNextLine) {
  // At column 0 there is no line to end first, so the text itself is split: 80 characters, a line
  // end, then the other 20.
  C().PrintText(std::string(100, 'x'));
  EXPECT_EQ(Screen(), std::string(80, 'x') + "\n" + std::string(20, 'x'));
  EXPECT_EQ(C().CursorColumn(), 20);
}

TEST_F(ConsoleTest, PrintLineOfEmptyTextOnlyEndsTheLine) {
  C().PrintLine("");
  C().PrintText("ab");
  C().PrintLine("");
  EXPECT_EQ(Screen(), "\nab\n");
}

TEST_F(ConsoleTest, ClearScreenHomesTheCursor) {
  C().PrintText("abc");
  C().ClearScreen();
  EXPECT_EQ(C().CursorColumn(), 0);
  // Fits only because the column went back to 0: with the 3 columns of "abc" still counted, 81
  // would be needed and a line end would come first.
  C().PrintText(std::string(78, 'y'));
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
  // For a text ending at 27 the next zone is (27 / 14 + 1) * 14 = 28, one blank away. At 56 it
  // would be 70, which leaves 10 columns, too few for a zone, so the line ends instead.
  for (const Case& c : cases) {
    Use({});
    C().PrintToNextZone(std::string(static_cast<std::size_t>(c.before), 'r'));
    EXPECT_EQ(Screen(), std::string(static_cast<std::size_t>(c.before), 'r') + c.expected_tail)
        << "text ending at " << c.before;
    EXPECT_EQ(C().CursorColumn(), c.column_after) << "text ending at " << c.before;
  }
}

TEST_F(ConsoleTest, FrequencyLineLayout) {
  // This text is 27 characters long, so one blank leads to the zone at 28; the other eight blanks
  // before "Tx" belong to the second text.
  C().PrintToNextZone("        Rx Freq. : 935.5125");
  C().PrintLine("        Tx Freq. : 896.5125");
  EXPECT_EQ(Screen(), "        Rx Freq. : 935.5125         Tx Freq. : 896.5125\n");
}

TEST_F(ConsoleTest, AskTextShowsPromptAtTheCursorAndTakesTheItem) {
  Use({"  radio.900  ", "\"a,b\""});
  C().PrintText("The latest file: ");
  EXPECT_EQ(C().AskText("Name"), "radio.900");
  EXPECT_EQ(C().AskText(""), "a,b");
  // The echo shows the reply as typed, blanks and quotes included, while the caller gets the cut
  // item.
  EXPECT_EQ(Screen(), "The latest file: Name?   radio.900  \n? \"a,b\"\n");
  EXPECT_EQ(C().CursorColumn(), 0);
}

TEST_F(ConsoleTest, AskTextRedoesASecondItem) {
  Use({"a,b", "ab"});
  EXPECT_EQ(C().AskText("File"), "ab");
  // The echoed reply has ended its line already; RedoFromStart ends another, hence the empty row
  // before the message.
  EXPECT_EQ(Screen(), "File? a,b\n\nRedo from start\nFile? ab\n");
}

TEST_F(ConsoleTest, AskNumberRedoesUntilTheReplyIsANumber) {
  Use({"12abc", "1E39", "1 2"});
  EXPECT_EQ(C().AskNumber("Enter System Number"), 12.0f);
  // Only the reply that is too large for single precision gets the "Overflow" line; "12abc" is
  // merely invalid.
  EXPECT_EQ(Screen(),
            "Enter System Number? 12abc\n\nRedo from start\n"
            "Enter System Number? 1E39\n\nOverflow\nRedo from start\n"
            "Enter System Number? 1 2\n");
}

TEST_F(ConsoleTest, AskNumberOfAnEmptyReplyIsZero) {
  Use({""});
  EXPECT_EQ(C().AskNumber("Group"), 0.0f);
  EXPECT_EQ(Screen(), "Group? \n");
}

TEST_F(ConsoleTest, OverlongReplyIsCut) {
  // ReadReply shortens the line before it is echoed or cut into an item.
  Use({std::string(300, '7')});
  EXPECT_EQ(C().AskText(""), std::string(255, '7'));
}

// A terminal shows the reply and the Enter itself; only the cursor moves.
class TerminalConsole : public CaptureConsole {
 public:
  using CaptureConsole::CaptureConsole;
  bool EchoReplies() const override { return false; }
};

TEST(ConsoleTerminal, RepliesAreNotWrittenAgain) {
  TerminalConsole con{{"x", "4"}};
  Console console(con);
  console.PrintText("Sys ");
  EXPECT_EQ(console.AskNumber("No"), 4.0f);
  console.PrintText("done");
  // The only line end here comes from RedoFromStart, as the typed Enter is not captured. The
  // column is set to 0 after each reply all the same.
  EXPECT_EQ(con.Screen(), "Sys No? \nRedo from start\nNo? done");
}

TEST_F(ConsoleTest, EndOfInputEndsTheRunInsteadOfAskingForEver) {
  // One reply for two questions: "bad" brings the redo, and the second reading finds the script
  // empty.
  Use({"bad"});
  try {
    C().AskNumber("Group");
    FAIL() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.text, "Input past end of file");
    EXPECT_EQ(AddressOf(f.where), "0001:0020");
  }
  EXPECT_EQ(Screen(), "Group? bad\n\nRedo from start\nGroup? ");
}

class BreakConsole : public CaptureConsole {
 public:
  Reply ReadLine(std::string&, int) override { return Reply::kBreak; }
};

TEST(ConsoleBreak, CtrlCWhileTypingIsABreakRequest) {
  BreakConsole con;
  Console console(con);
  EXPECT_THROW(console.AskText("Name"), BreakRequest);
  console.ReportBreak();
  // The break leaves ReadReply before the column is reset, so the report goes on behind "Name? "
  // on the same row.
  EXPECT_EQ(con.Screen(), "Name? *Break*\nHit any key to return to system\n");
  EXPECT_EQ(con.KeyWaits(), 1);
  EXPECT_EQ(console.CursorColumn(), 0);
}

TEST_F(ConsoleTest, FailureReport) {
  C().PrintText("Processing");
  C().ReportFailure(Failure{"Overflow", place::kKpg25dListStart});
  // The report starts with a line end of its own, whatever the column, and the key prompt begins
  // with another, which makes the empty row.
  EXPECT_EQ(Screen(),
            "Processing\nOverflow in module ORVANTIK at address 0003:0010\n"
            "\nHit any key to return to system\n");
  EXPECT_EQ(con_.KeyWaits(), 1);
  EXPECT_EQ(C().CursorColumn(), 0);
  // A screen that may not be a terminal: the report is told on stderr too.
  EXPECT_EQ(con_.Errors(), "Overflow in module ORVANTIK at address 0003:0010\n");
}

// A screen that takes only so many writes, then fails or is stopped.
class FailingConsole : public CaptureConsole {
 public:
  FailingConsole(int writes, platform::WriteResult failure)
      : CaptureConsole({"reply"}), writes_(writes), failure_(std::move(failure)) {}
  platform::WriteResult Write(std::string_view bytes) override {
    // Once the count is used up, every later write fails too, as on a screen that stays lost.
    if (writes_-- <= 0) return failure_;
    return CaptureConsole::Write(bytes);
  }

 private:
  int writes_;
  platform::WriteResult failure_;
};

TEST(ConsoleLostScreen, FirstFailingWriteEndsTheRunWithTheSystemsWords) {
  using Kind = platform::WriteResult::Kind;
  // PrintLine writes the text and its line end, AskText the prompt and "? ": four writes, so each
  // round fails at a different one.
  for (int writes = 0; writes < 4; ++writes) {
    FailingConsole failing(writes, {Kind::kFailed, "No space left on device"});
    Console console(failing);
    try {
      console.PrintLine("Processing");
      console.AskText("Name");
      console.PrintLine("done");
      FAIL() << "no failure after " << writes << " writes";
    } catch (const ConsoleLost& lost) {
      EXPECT_EQ(lost.reason, "No space left on device");
      EXPECT_FALSE(lost.stopped);
    }
  }
  // Not even the report's first line end gets out, so ReportFailure is left before it reaches the
  // key wait.
  FailingConsole stopped(0, {Kind::kStopped, ""});
  Console console(stopped);
  try {
    console.ReportFailure(Failure{"Overflow", place::kKpg25dListStart});
    FAIL() << "no stop";
  } catch (const ConsoleLost& lost) {
    EXPECT_TRUE(lost.stopped);
  }
  EXPECT_EQ(stopped.KeyWaits(), 0) << "no key is waited for on a lost screen";
}

TEST_F(ConsoleTest, EchoedRepliesAreShownSafely) {
  Use({"a\x1b[2Jb"});
  EXPECT_EQ(C().AskText("Name"), "a\x1b[2Jb") << "the reply itself is kept as typed";
  // The escape byte goes out as the four characters \x1B, so a typed control sequence is seen
  // instead of carried out.
  EXPECT_EQ(Screen(), "Name? a\\x1B[2Jb\n");
}

TEST_F(ConsoleTest, FailureReportShowsThePlaceInUpperCaseHex) {
  // Both numbers are padded to four digits: 0xAB1 becomes 0AB1 and 0xFF becomes 00FF.
  C().ReportFailure(Failure{"Disk full", FailurePlace{0xAB1, 0xFF}});
  EXPECT_EQ(Screen(),
            "\nDisk full in module ORVANTIK at address 0AB1:00FF\n"
            "\nHit any key to return to system\n");
}

}  // namespace
}  // namespace orv
