#include "platform/posix/reply_editor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace orv::platform {
namespace {

// A terminal screen as the editor's bytes leave it: characters (a UTF-8
// sequence takes one cell) with the wrap held back after the last column,
// backspace, carriage return, line feed, and the cursor-up and cursor-right
// sequences.
class Screen {
 public:
  explicit Screen(int width) : width_(width) { Down(); row_ = 0; }

  void Put(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '\x1b') {
        ASSERT_EQ(bytes[i + 1], '[');
        std::size_t end = bytes.find_first_of("AC", i + 2);
        const int count = std::stoi(bytes.substr(i + 2, end - i - 2));
        if (bytes[end] == 'A') row_ = std::max(0, row_ - count);
        if (bytes[end] == 'C') column_ = std::min(width_ - 1, column_ + count);
        waiting_ = false;
        i = end;
      } else if (c == '\b') {
        if (column_ > 0) --column_;
        waiting_ = false;
      } else if (c == '\r') {
        column_ = 0;
        waiting_ = false;
      } else if (c == '\n') {
        Down();
        column_ = 0;
        waiting_ = false;
      } else if ((c & 0xC0) == 0x80) {
        last_cell_->push_back(c);  // the rest of the character just written
      } else {
        if (waiting_) {
          Down();
          column_ = 0;
          waiting_ = false;
        }
        last_cell_ = &cells_[static_cast<std::size_t>(row_ * width_ + column_)];
        *last_cell_ = std::string(1, c);
        if (column_ == width_ - 1) {
          waiting_ = true;
        } else {
          ++column_;
        }
      }
    }
  }

  // The text from the start column on, trailing blanks cut.
  std::string Text(int start) const {
    std::string text;
    for (std::size_t i = static_cast<std::size_t>(start); i < cells_.size(); ++i) text += cells_[i];
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  // The cursor in cells from the start column (a held wrap counts as past the row).
  int Cursor(int start) const { return row_ * width_ + column_ + (waiting_ ? 1 : 0) - start; }

 private:
  void Down() {
    ++row_;
    if (static_cast<std::size_t>(row_ + 1) * static_cast<std::size_t>(width_) > cells_.size()) {
      cells_.resize(static_cast<std::size_t>(row_ + 1) * static_cast<std::size_t>(width_), " ");
    }
  }
  int width_;
  std::vector<std::string> cells_;
  std::string* last_cell_ = nullptr;
  int row_ = -1;
  int column_ = 0;
  bool waiting_ = false;
};

struct Typed {
  std::string line;
  std::string echo;
  ReplyEditor::Step step = ReplyEditor::Step::kTyping;
};

Typed Type(const std::string& keys, int start = 63, bool escapes = true,
           const std::vector<std::string>& earlier = {}) {
  ReplyEditor editor(start, 80, escapes, 0x7f, earlier, 255);
  Typed typed;
  for (char key : keys) {
    typed.step = editor.Feed(static_cast<unsigned char>(key), typed.echo);
    if (typed.step != ReplyEditor::Step::kTyping) break;
  }
  typed.line = editor.Line();
  return typed;
}

TEST(ReplyEditor, EditsWithTheCursorKeysAsDosLineInputDid) {
  const std::string left = "\x1b[D", right = "\x1b[C", home = "\x1b[H", end = "\x1b[F",
                    del = "\x1b[3~", up = "\x1b[A", down = "\x1b[B";
  struct Case {
    std::string keys;
    std::string line;
  } cases[] = {
      {"BASE.81" + left + left + "0\r", "BASE.081"},
      {"abc\x7f\x7f" "d\r", "ad"},
      {"abc" + home + del + "\r", "bc"},
      {"abc" + home + right + "X" + end + "Y\r", "aXbcY"},
      {"ab" + left + left + left + "\x7f" "c\r", "cab"},  // nothing before the start
      {"ab\x1bOD\x1bOD" "c\x1b[4~" "d\r", "cabd"},
      {"a\x1b[1;5D" "b\x1b[5~\x1b[24~\x1bOP\r", "ba"},      // keys that edit nothing
      {"a\x01\x02\x07\x0b" "b\r", "ab"},                   // nor control keys
      {"junk\x15" "ok\r", "ok"},                           // Ctrl+U: the whole line
      {"r\xc3\xa4" "d" + left + left + "\x7f" "X\r", "Xäd"},  // a UTF-8 letter is one key
      {"x" + up + "\r", "second"},
      {"x" + up + up + "\r", "first"},
      {"x" + up + up + down + down + "\r", "x"},
      {std::string(300, 'z') + "\r", std::string(255, 'z')},
  };
  for (const Case& c : cases) {
    Typed typed = Type(c.keys, 63, true, {"first", "second"});
    EXPECT_EQ(typed.step, ReplyEditor::Step::kDone) << c.line;
    EXPECT_EQ(typed.line, c.line);
    EXPECT_EQ(typed.echo.back(), '\n');
  }
}

// Whatever a terminal sends as a control sequence is taken whole and typed
// into nothing: the strings it answers with (OSC, DCS, APC, PM, SOS, ended by
// BEL or ESC \), long CSI sequences, escapes with intermediate bytes. A string
// never ended stops at Enter or after 4 KiB, so the reply's end is not lost.
TEST(ReplyEditor, ControlSequencesAreTakenWholeAndTypeNothing) {
  const std::string st = "\x1b\\";
  struct Case {
    const char* what;
    std::string keys;
    std::string line;
    std::string echo = "";  // when it is not the line: the cursor moved
  } cases[] = {
      {"OSC ended by BEL", "RA\x1b]0;title\x07" "DIO\r", "RADIO"},
      {"OSC ended by ESC \\", "RA\x1b]11;rgb:0000/0000/0000" + st + "DIO\r", "RADIO"},
      {"DCS", "RA\x1bP1$r0;1m" + st + "DIO\r", "RADIO"},
      {"APC, PM, SOS", "R\x1b_apc" + st + "A\x1b^pm" + st + "D\x1bXsos" + st + "IO\r", "RADIO"},
      {"a string holding bytes that are keys elsewhere", "A\x1b]x\x7f\x15\x04\xc3\xa4\x07" "B\r", "AB"},
      {"CSI longer than 16 bytes", "RA\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13m" "DIO\r", "RADIO"},
      {"CSI with an intermediate byte", "RA\x1b[2 q" "DIO\r", "RADIO"},
      {"escape with intermediates", "RA\x1b(B\x1b#8" "DIO\r", "RADIO"},
      {"Alt with a key", "RA\x1bxDIO\r", "RADIO"},
      {"a cursor key with a modifier, SS3 form", "RADO\x1bO5DI\r", "RADIO", "RADO\bIO\bO\n"},
      {"a string cut off by a cursor key", "RADO\x1b]0;t\x1b[DI\r", "RADIO", "RADO\bIO\bO\n"},
      {"a string never ended, then Enter", "RADIO\x1b]0;never ended\r", "RADIO"},
      {"a lone Escape, then Enter", "RADIO\x1b\r", "RADIO"},
      {"CSI cut off by Enter", "RADIO\x1b[12\r", "RADIO"},
      {"a string ended after 4 KiB", "\x1b]" + std::string(4094, 'x') + "RADIO\r", "RADIO"},
      {"the 4 KiB include the string's start", "\x1b]" + std::string(4093, 'x') + "RADIO\r", "ADIO"},
  };
  for (const Case& c : cases) {
    Typed typed = Type(c.keys);
    EXPECT_EQ(typed.step, ReplyEditor::Step::kDone) << c.what;
    EXPECT_EQ(typed.line, c.line) << c.what;
    EXPECT_EQ(typed.echo, c.echo.empty() ? c.line + "\n" : c.echo) << c.what;
  }
}

TEST(ReplyEditor, PlainTypingShowsAsTheTerminalsOwnEchoDid) {
  EXPECT_EQ(Type("nonx\x7f" "e.zzz\r").echo, "nonx\b \be.zzz\n");
  Typed end = Type("\x04");
  EXPECT_EQ(end.step, ReplyEditor::Step::kEnd);
  EXPECT_EQ(end.echo, "");
  EXPECT_EQ(Type("ab\x04" "c\r").line, "abc") << "Ctrl+D ends input only on an empty line";
}

// Whatever is typed, the screen shows the reply behind the prompt and the
// cursor where the editor has it, also across the wrap at the last column.
TEST(ReplyEditor, ScreenAlwaysShowsTheLineAndTheCursorWhereTheEditorHasIt) {
  const std::vector<std::string> keys = {"a", "b", "\xc3\xa9", "\x7f", "\x1b[D", "\x1b[C",
                                         "\x1b[H", "\x1b[F", "\x1b[3~", "\x1b[A", "\x1b[B"};
  const std::vector<std::string> earlier = {"an earlier reply", std::string(120, 'e')};
  std::mt19937 random(12);
  for (bool escapes : {true, false}) {
    for (int trial = 0; trial < 400; ++trial) {
      const int start = trial % 80;
      ReplyEditor editor(start, 80, escapes, 0x7f, earlier, 255);
      Screen screen(80);
      screen.Put(std::string(static_cast<std::size_t>(start), '>'));
      for (int press = 0; press < 120; ++press) {
        const std::string& key = keys[random() % (press < 60 ? 3 : keys.size())];
        std::string echo;
        for (char byte : key) editor.Feed(static_cast<unsigned char>(byte), echo);
        screen.Put(echo);
        const std::string& line = editor.Line();
        ASSERT_EQ(screen.Text(start), line.substr(0, line.find_last_not_of(' ') + 1))
            << "escapes " << escapes << " trial " << trial << " press " << press;
        int cells_before = 0;
        for (std::size_t i = 0; i < editor.Cursor(); ++i) cells_before += (line[i] & 0xC0) != 0x80;
        ASSERT_EQ(screen.Cursor(start), cells_before)
            << "escapes " << escapes << " trial " << trial << " press " << press;
      }
    }
  }
}

}  // namespace
}  // namespace orv::platform
