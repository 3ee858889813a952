// Tunedit through the built binary: whole editing sessions on DAT files on the
// disk, through a pipe and on a real terminal.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "testing/dat_file.h"
#include "testing/program_runner.h"

namespace orv::testkit {
namespace {

using dat::DatVariant;
using dat::FrequencyField;
using testkit::DatFileBuilder;

// Titles and rules are compared to the last blank. KPG49D shows the four-blank rule on the start
// and group screens; KPG35D shows the two-blank rule on its start screen and the four-blank one
// above a group.
const std::string kTitle49 = "          ORVANTIK-Tunedit (TK-x81) KPG49D data file. \n";
const std::string kTitle35 = "          ORVANTIK-Tunedit (TK-481) KPG35D data file. \n";
const std::string kRuleFour = "          -----------------------------------------    \n";
const std::string kRuleTwo = "          -----------------------------------------  \n";
const std::string kSystemAsk = "Input a System number (1-32) or 0 to Quit? ";
const std::string kChoiceAsk = "Enter R to change RX, T to change TX, or Q / Enter to Quit:? ";

// System 3 at pointer 200 with groups 10 and 20; group 20 holds RX 935.5125,
// TX 896.5125 (in the package's own encoding) and code bytes of 0x33.
DatFileBuilder RadioFile(DatVariant v) {
  // Both layouts store packed decimal digits, lowest byte first, but scaled differently. KPG49D
  // keeps five decimals, so 50 12 55 93 reads backwards as 93551250, or 935.51250. KPG35D keeps
  // four and a leading zero, so 25 51 35 09 reads as 09355125, or 0935.5125.
  const bool k49 = v == DatVariant::kKpg49d;
  DatFileBuilder b(v);
  // Systems count from 1, as the user types them, but group records count from 0: group 20 is
  // record 1, and each later edit of it is expected there.
  b.System(3, 200, 2).GroupNumber(3, 0, 10).GroupNumber(3, 1, 20);
  b.Field(3, 1, FrequencyField::kRx, k49 ? testkit::FieldBytes{0x50, 0x12, 0x55, 0x93}
                                         : testkit::FieldBytes{0x25, 0x51, 0x35, 0x09});
  b.Field(3, 1, FrequencyField::kTx, k49 ? testkit::FieldBytes{0x50, 0x12, 0x65, 0x89}
                                         : testkit::FieldBytes{0x25, 0x51, 0x96, 0x08});
  // Code bytes start at 0x33 so that a cleared lowest bit shows up as 0x32 in the result.
  b.CodeByte(3, 1, FrequencyField::kRx, 0x33).CodeByte(3, 1, FrequencyField::kTx, 0x33);
  return b;
}

// Strips the banner only when the output begins with it. Otherwise the whole output comes back
// behind a marker, so the caller's comparison fails and prints what was really shown.
std::string AfterBanner(const ProgramRun& run) {
  std::string banner = ClearedBanner();
  if (run.out.rfind(banner, 0) != 0) return "<no banner>" + run.out;
  return run.out.substr(banner.size());
}

// A terminal ends lines with CR LF.
std::string Crlf(std::string text) {
  // Only one line end, at the very end of the text, is changed. A string with line feeds inside it
  // must be converted line by line, as the title and the rule are below.
  if (!text.empty() && text.back() == '\n') {
    text.pop_back();
    text += "\r\n";
  }
  return text;
}

// The text is the whole of the program's input, one reply per line. A script must therefore take
// the session to its end, with 0 at the system question, unless an error is expected to stop the
// run first.
RunOptions Input(std::string text) {
  RunOptions options;
  options.input = std::move(text);
  return options;
}

// Upper and lower case replies are mixed on purpose: r, T and q must all be accepted and shown as
// typed. No terminal echoes a piped reply, so the replies in the expected text come from the
// program, and a cleared screen is a form feed.
TEST(TuneditProgram, Kpg49dSessionEditsRxAndTx) {
  ScratchDir dir;
  DatFileBuilder b = RadioFile(DatVariant::kKpg49d);
  dir.Write("radio.dat", b.Bytes());
  ProgramRun run =
      RunProgram(dir, {"radio.dat"}, Input("E\n3\n20\nr\n927.5\nT\n902.5125\nq\n0\n"));
  // This head comes back after each edit with the new value under it, which proves the group is
  // shown again before the next choice. KPG49D puts two blanks before "System", KPG35D one.
  const std::string screen_head = "\f\n" + kTitle49 + kRuleFour + "\n" +
                                  "        Current Freq. info for  System - 3   Group - 20 \n\n";
  EXPECT_EQ(AfterBanner(run),
            "Proccessing data file for TK-x81 built using KPG49D..\n"
            "To enter Tunedit mode enter E, For Normal batch Hit Enter.? E\n"
            "\f\n" + kTitle49 + kRuleFour + "\n" + kSystemAsk + "3\n" +
            "Input a Group number? 20\n" +
            screen_head + "        Rx Freq. : 935.5125         Tx Freq. : 896.5125\n\n" +
            kChoiceAsk + "r\n" + "Enter RX Freq: (902-928mhz) ? 927.5\n" +
            screen_head + "        Rx Freq. : 927.5000         Tx Freq. : 896.5125\n\n" +
            kChoiceAsk + "T\n" + "Enter TX Freq: (902-928mhz) ? 902.5125\n" +
            screen_head + "        Rx Freq. : 927.5000         Tx Freq. : 902.5125\n\n" +
            kChoiceAsk + "q\n" +
            "\f\n" + kTitle49 + kRuleFour + "\n" + kSystemAsk + "0\n" +
            "Proccessing Complete. 2 Change(s) made.\n");
  EXPECT_EQ(run.exit_code, 0);
  // The expected file is the original builder with just the edited fields changed, so a stray
  // write to another byte fails the comparison. 927.5 becomes 92750000, stored as 00 00 75 92;
  // 902.5125 becomes 90251250.
  b.Field(3, 1, FrequencyField::kRx, {0x00, 0x00, 0x75, 0x92});
  b.Field(3, 1, FrequencyField::kTx, {0x50, 0x12, 0x25, 0x90});
  b.CodeByte(3, 1, FrequencyField::kRx, 0x32).CodeByte(3, 1, FrequencyField::kTx, 0x32);
  EXPECT_EQ(dir.Read("radio.dat"), b.Bytes());
}

// One wrong answer for each check, followed by a good one: 7 has no system, 0 is no group, 929
// lies above 928, and 915.51 is 73240.8 steps of 0.0125. 915.5 is exactly 73240 steps and is
// taken. The empty line then leaves the group.
TEST(TuneditProgram, Kpg35dSessionRefusesBadEntriesThenWrites) {
  ScratchDir dir;
  DatFileBuilder b = RadioFile(DatVariant::kKpg35d);
  dir.Write("radio.dat", b.Bytes());
  ProgramRun run = RunProgram(
      dir, {"radio.dat"}, Input("e\n7\n3\n0\n20\nT\n929\n915.51\n915.5\n\n0\n"));
  // The 935.5125 and 896.5125 already in the file lie outside 902-928 and are still shown: the
  // range check applies to what is typed, not to what is read.
  const std::string screen_head = "\f\n" + kTitle35 + kRuleFour + "\n" +
                                  "        Current Freq. info for System - 3   Group - 20 \n\n";
  EXPECT_EQ(AfterBanner(run),
            "Proccessing data file for TK-481 built using KPG35D..\n"
            "To enter Tunedit mode enter E, For Normal batch Hit Enter.? e\n"
            "\f\n" + kTitle35 + kRuleTwo + "\n" + kSystemAsk + "7\n" +
            "Not a valid system! " + kSystemAsk + "3\n" +
            "Input a Group number? 0\n" + "Invalid Group Number. Input a Group number? 20\n" +
            screen_head + "        Rx Freq. : 935.5125         Tx Freq. : 896.5125\n\n" +
            kChoiceAsk + "T\n" + "Enter TX Freq: (902-928mhz) ? 929\n" +
            "Invalid Freq. out of range. Enter TX Freq: (902-928mhz) ? 915.51\n" +
            "Invailid Freq. Not a 12.5kc step. Enter TX Freq: (902-928mhz) ? 915.5\n" +
            screen_head + "        Rx Freq. : 935.5125         Tx Freq. : 915.5000\n\n" +
            kChoiceAsk + "\n" +
            "\f\n" + kTitle35 + kRuleTwo + "\n" + kSystemAsk + "0\n" +
            "Proccessing Complete. 1 Change(s) made.\n");
  // Refused entries do not count as changes, so the total above is 1 although three frequencies
  // were typed.
  EXPECT_EQ(run.exit_code, 0);
  b.Field(3, 1, FrequencyField::kTx, {0x00, 0x50, 0x15, 0x09});  // code bytes keep 0x33
  EXPECT_EQ(dir.Read("radio.dat"), b.Bytes());
}

TEST(TuneditProgram, SystemPointerAbove32716EndsTheRunWithOverflow) {
  ScratchDir dir;
  DatFileBuilder b = RadioFile(DatVariant::kKpg49d);
  // The bytes make 0x7FCD, or 32717, the first pointer above the limit in the test's name. It is
  // given to system 1, so system 3 stays usable and the overflow comes only when 1 is chosen.
  b.Set(DatPointerLowAt(1), 0xCD).Set(DatPointerHighAt(1), 0x7F);
  dir.Write("radio.dat", b.Bytes());
  ProgramRun run = RunProgram(dir, {"radio.dat"}, Input("E\n1\n"));
  EXPECT_EQ(AfterBanner(run),
            "Proccessing data file for TK-x81 built using KPG49D..\n"
            "To enter Tunedit mode enter E, For Normal batch Hit Enter.? E\n"
            "\f\n" + kTitle49 + kRuleFour + "\n" + kSystemAsk + "1\n" +
            "\nOverflow in module ORVANTIK at address 0005:0020\n\n"
            "Hit any key to return to system\n");
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(dir.Read("radio.dat"), b.Bytes());
}

TEST(TuneditProgram, ReadOnlyFileRefusesTheEditAndStaysAsItWas) {
  ScratchDir dir;
  const Bytes original = RadioFile(DatVariant::kKpg49d).Bytes();
  dir.Write("radio.dat", original);
  // Reading still works, so the session runs normally up to the first write. The error must
  // therefore come after the frequency is entered, not when the file is opened.
  chmod(dir.PathOf("radio.dat").c_str(), 0444);
  // The run gives up its privileges because a superuser could write the file despite mode 0444.
  // The directory has to be opened to that other user, or the file could not be reached at all.
  OpenDirToAll(dir);
  RunOptions options = Input("E\n3\n20\nR\n910\n");
  options.unprivileged = true;
  ProgramRun run = RunProgram(dir, {"radio.dat"}, options);
  const std::string out = AfterBanner(run);
  const std::string tail = "Enter RX Freq: (902-928mhz) ? 910\n"
                           "\nPath/File access error in module ORVANTIK at address 0002:0030\n\n"
                           "Hit any key to return to system\n";
  // Checked first because the subtraction below is unsigned: with shorter output it would wrap
  // round, and substr would throw instead of reporting a failure.
  ASSERT_GE(out.size(), tail.size()) << out;
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(dir.Read("radio.dat"), original);
}

// Another program changes the file while the new frequency is typed. The edit
// goes to the group as the file now holds it, or, when the group or its
// system is gone, the user is told so as if it had been chosen now, and
// nothing is written.
TEST(TuneditProgram, FileChangedWhileTheFrequencyIsTypedIsReadAgain) {
  // Writes the file's new bytes into the same file, as an editor working in
  // place would (the run keeps the file open under its name).
  auto overwrite_in_place = [](const ScratchDir& dir, const Bytes& bytes) {
    // Opened without truncation, so the file is never empty for a moment while the program holds
    // it. The length is set after the write, which cuts off old bytes if the new content is
    // shorter.
    const int fd = open(dir.PathOf("radio.dat").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(bytes.size())), 0);
    close(fd);
  };
  // When a write is expected, "said" is null and must not be used; when written_system is 0 it
  // must hold the message. An empty "change" selects the moved-system file instead of an edit of
  // the usual one.
  struct Case {
    const char* what;
    std::function<void(DatFileBuilder&, DatVariant)> change;  // what the other program does
    int written_system;                            // where RX 927.5 is written (0: nowhere)
    int written_record;
    const char* said;  // shown right after the entry, before the system question
  };
  const auto moved_system = [](DatVariant v) {
    // System 3's block copied to pointer 600, the pointer set there.
    DatFileBuilder b = RadioFile(v);
    DatFileBuilder moved(v);
    moved.System(3, 600, 2).GroupNumber(3, 0, 10).GroupNumber(3, 1, 20);
    // File positions count from 1, hence the index at - 1. The copy stops just before the number
    // of a third group, so it takes in both group records and whatever precedes them in the block.
    // Nothing is left at pointer 200, so a write to the old place would show.
    for (std::int64_t at = 1; at <= static_cast<std::int64_t>(b.Bytes().size()); ++at) {
      if (at < DatBaseOf(200) || at >= DatGroupNumberAt(DatBaseOf(200), 2)) continue;
      moved.Set(at - DatBaseOf(200) + DatBaseOf(600), b.Bytes()[at - 1]);
    }
    return moved;
  };
  // Each case breaks one step of finding group 20 again. With the count lowered to 1, its record
  // is still in the file but lies past the last one counted. With the groups swapped, it is found
  // in record 0, so the new frequency must go there and not to the record first shown.
  const std::vector<Case> cases = {
      {"the group moved to another record",
       [](DatFileBuilder& b, DatVariant) { b.GroupNumber(3, 0, 20).GroupNumber(3, 1, 10); }, 3, 0, nullptr},
      {"the group renumbered", [](DatFileBuilder& b, DatVariant) { b.GroupNumber(3, 1, 30); }, 0, 0,
       "Group Not found. "},
      {"the group count lowered",
       [](DatFileBuilder& b, DatVariant v) { b.Set(DatGroupCountAt(v, 3, b.Base(3)), 1); }, 0, 0,
       "Group Not found. "},
      {"the system taken out", [](DatFileBuilder& b, DatVariant) { b.Set(DatPointerHighAt(3), 0xFF); }, 0, 0,
       "Not a valid system! "},
      {"the system without groups",
       [](DatFileBuilder& b, DatVariant) { b.Set(DatPointerLowAt(3), 0xFF); }, 0, 0, "Group Not found. "},
      {"the system made trunked",
       [](DatFileBuilder& b, DatVariant v) { b.Set(DatTypeByteAt(v, 3, b.Base(3)), 0x00); }, 0, 0,
       "Trunked System detected. "},
      {"the system moved", nullptr, 3, 1, nullptr},
  };
  // Both layouts are run because the places of the group count and the type byte depend on the
  // variant.
  for (DatVariant v : {DatVariant::kKpg49d, DatVariant::kKpg35d}) {
    const bool k49 = v == DatVariant::kKpg49d;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(k49 ? "KPG49D, " : "KPG35D, ") + c.what);
      // "changed" is what the other program writes and later the base of the expected result. The
      // session itself always starts from the unmodified radio file.
      DatFileBuilder changed = c.change ? RadioFile(v) : moved_system(v);
      if (c.change) c.change(changed, v);
      ScratchDir dir;
      dir.Write("radio.dat", RadioFile(v).Bytes());
      PtySession session(dir, {"radio.dat"});
      for (const auto& [question, reply] :
           std::vector<std::pair<std::string, std::string>>{{"Hit Enter.? ", "E"},
                                                            {kSystemAsk, "3"},
                                                            {"Input a Group number? ", "20"},
                                                            {kChoiceAsk, "R"}}) {
        ASSERT_TRUE(session.WaitFor(question)) << session.Output();
        session.Send(reply + "\r");
      }
      // The prompt must be on the screen before the file is changed: by then the program has
      // already found the group in the old content, which is the situation under test.
      ASSERT_TRUE(session.WaitFor("Enter RX Freq: (902-928mhz) ? ")) << session.Output();
      overwrite_in_place(dir, changed.Bytes());
      session.Send("927.5\r");
      const std::string entry = "Enter RX Freq: (902-928mhz) ? 927.5\r\n";
      if (c.written_system != 0) {
        ASSERT_TRUE(session.WaitFor("Rx Freq. : 927.5000")) << session.Output();
        session.Send("q\r");
      } else {
        // The message has to follow the typed entry directly and lead straight into the system
        // question, with no group screen between them.
        ASSERT_TRUE(session.WaitFor(entry + c.said + kSystemAsk)) << session.Output();
      }
      ASSERT_TRUE(session.WaitFor(kSystemAsk)) << session.Output();
      session.Send("0\r");
      ASSERT_TRUE(session.WaitFor(std::string("Proccessing Complete. ") +
                                  (c.written_system != 0 ? "1" : "0") + " Change(s) made."))
          << session.Output();
      EXPECT_EQ(session.WaitExit(), 0);
      if (c.written_system != 0) {
        changed.Field(c.written_system, c.written_record, FrequencyField::kRx,
                      k49 ? testkit::FieldBytes{0x00, 0x00, 0x75, 0x92}
                          : testkit::FieldBytes{0x00, 0x50, 0x27, 0x09});
        // Only record 1 was given 0x33 by RadioFile. When the group has moved to record 0, that
        // record's code byte is expected to stay as the builder left it.
        if (k49 && c.written_record == 1) {
          changed.CodeByte(c.written_system, c.written_record, FrequencyField::kRx, 0x32);
        }
      }
      // Where nothing was written, this demands the other program's bytes exactly, so older
      // content written back over them would fail here.
      EXPECT_EQ(dir.Read("radio.dat"), changed.Bytes());
    }
  }
}

TEST(TuneditProgram, EditOnARealTerminal) {
  ScratchDir dir;
  DatFileBuilder b = RadioFile(DatVariant::kKpg49d);
  dir.Write("radio.dat", b.Bytes());
  PtySession session(dir, {"radio.dat"});
  const std::string system_ask = "Input a System number (1-32) or 0 to Quit? ";
  ASSERT_TRUE(session.WaitFor("For Normal batch Hit Enter.? ")) << session.Output();
  session.Send("E\r");
  ASSERT_TRUE(session.WaitFor(system_ask)) << session.Output();
  session.Send("3\r");
  ASSERT_TRUE(session.WaitFor("Input a Group number? ")) << session.Output();
  session.Send("20\r");
  ASSERT_TRUE(session.WaitFor(kChoiceAsk)) << session.Output();
  session.Send("R\r");
  ASSERT_TRUE(session.WaitFor("Enter RX Freq: (902-928mhz) ? ")) << session.Output();
  session.Send("920.0125\r");
  // The frequencies and the question after them are awaited as one text, so the empty reply that
  // follows answers the redrawn screen and not the earlier question.
  ASSERT_TRUE(session.WaitFor("Rx Freq. : 920.0125         Tx Freq. : 896.5125\r\n\r\n" +
                              kChoiceAsk))
      << session.Output();
  session.Send("\r");
  // Back at the start screen: the empty choice, a cleared screen, the system prompt.
  ASSERT_TRUE(session.WaitFor(kChoiceAsk + "\r\n\x1b[2J\x1b[H\r\n" + Crlf(kTitle49) +
                              Crlf(kRuleFour) + "\r\n" + system_ask))
      << session.Output();
  session.Send("0\r");
  EXPECT_EQ(session.WaitExit(), 0) << session.Output();
  const std::string& out = session.Output();
  // On a terminal the screen is cleared with escape sequences, where the piped sessions above
  // expect a form feed.
  EXPECT_NE(out.find("Input a Group number? 20\r\n\x1b[2J\x1b[H\r\n"), std::string::npos) << out;
  const std::string done = system_ask + "0\r\nProccessing Complete. 1 Change(s) made.\r\n";
  ASSERT_GE(out.size(), done.size());
  // Comparing the very end of the output also proves that nothing is printed after the count of
  // changes.
  EXPECT_EQ(out.substr(out.size() - done.size()), done) << out;
  // 920.0125 is kept as 92001250, stored as 50 12 00 92. Only RX was edited, so the TX code byte
  // must still be 0x33.
  b.Field(3, 1, FrequencyField::kRx, {0x50, 0x12, 0x00, 0x92});
  b.CodeByte(3, 1, FrequencyField::kRx, 0x32);
  EXPECT_EQ(dir.Read("radio.dat"), b.Bytes());
}

}  // namespace
}  // namespace orv::testkit
