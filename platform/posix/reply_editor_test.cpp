#include "platform/posix/reply_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/character_width.h"
#include "platform/terminal_text.h"

namespace orv::platform {
namespace {

// The character of UTF-8 text at at: its length (0 for a byte that is no
// valid character) and code point.
std::pair<std::size_t, char32_t> CharacterAt(std::string_view text, std::size_t at) {
  const std::size_t length = PrintableLength(text, at);
  if (length == 0) return {0, 0};
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t code = static_cast<unsigned char>(text[at]) & kLeadBits[length];
  for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (text[at + i] & 0x3F);
  return {length, code};
}

// A terminal screen as the editor's bytes leave it: characters in cells of
// one or two columns (a combining mark drawn on the cell before it, a wide
// character that does not fit in the row's last column put on the next row),
// the wrap held back after the last column, backspace, carriage return, line
// feed, the cursor-up and cursor-right sequences and the clear to the end;
// and a change of width that lays the lines out again, as terminals that
// rewrap their lines do.
class Screen {
 public:
  explicit Screen(int width) : width_(width) { Down(); row_ = 0; }

  void Put(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '\x1b') {
        ASSERT_EQ(bytes[i + 1], '[');
        std::size_t end = bytes.find_first_of("ACJ", i + 2);
        if (bytes[end] == 'J') {
          for (std::size_t at = Index(row_, column_); at < cells_.size(); ++at) cells_[at] = " ";
          // A row cleared whole no longer goes on from the one above (as tmux
          // has it): the rows are two lines from then on.
          for (std::size_t row = static_cast<std::size_t>(row_) + (column_ == 0 ? 0 : 1);
               row < continued_.size(); ++row) {
            continued_[row] = false;
          }
        } else {
          const int count = std::stoi(bytes.substr(i + 2, end - i - 2));
          if (bytes[end] == 'A') row_ = std::max(0, row_ - count);
          if (bytes[end] == 'C') column_ = std::min(width_ - 1, column_ + count);
        }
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
      } else {
        auto [length, code] = CharacterAt(bytes, i);
        ASSERT_GT(length, 0u) << "the editor wrote a byte that is no character: " << int(c);
        const std::string character = bytes.substr(i, length);
        i += length - 1;
        const CharacterWidth width = WidthOf(code);
        ASSERT_NE(width, CharacterWidth::kHidden) << "an invisible character written";
        if (width == CharacterWidth::kJoins) {
          ASSERT_NE(last_cell_, nullptr);
          *last_cell_ += character;
          continue;
        }
        const int columns = width == CharacterWidth::kTwo ? 2 : 1;
        if (waiting_ || column_ + columns > width_) {
          Down();
          continued_[static_cast<std::size_t>(row_)] = true;  // the line goes on in this row
          column_ = 0;
          waiting_ = false;
        }
        last_cell_ = &cells_[Index(row_, column_)];
        *last_cell_ = character;
        if (columns == 2) cells_[Index(row_, column_ + 1)] = "";  // the wide one's right half
        if (column_ + columns == width_) {
          column_ = width_ - 1;
          waiting_ = true;
        } else {
          column_ += columns;
        }
      }
    }
  }

  // The window takes another width: each line (its rows joined where one
  // wrapped into the next, the blanks at its end dropped but for those before
  // the cursor) is laid out again for it, a wide character never split, the
  // cursor keeping its place in its line.
  void Resize(int width) {
    std::vector<std::vector<std::string>> lines = LineCells();
    const auto [cursor_line, cursor_at] = LineCursor();
    bool cursor_waits = false;
    cells_.clear();
    continued_.clear();
    width_ = width;
    const std::size_t w = static_cast<std::size_t>(width_);
    for (std::size_t line = 0; line < lines.size(); ++line) {
      std::vector<std::string>& old = lines[line];
      std::size_t keep = old.size();
      while (keep > 0 && old[keep - 1] == " ") --keep;
      if (line == cursor_line) keep = std::max(keep, cursor_at);
      old.resize(keep, " ");
      const std::size_t first = cells_.size();
      std::size_t at = 0;
      std::vector<std::string> laid(old.size() * 2 + w, " ");
      for (std::size_t i = 0; i <= old.size(); ++i) {
        if (line == cursor_line && i == cursor_at) {
          row_ = static_cast<int>(first / w + at / w);
          column_ = static_cast<int>(at % w);
          // At the end of its line and of a row: held there, waiting to wrap.
          cursor_waits = at > 0 && at % w == 0 && i == old.size();
        }
        if (i == old.size() || old[i].empty()) continue;  // a wide one's right half goes with it
        const bool wide = i + 1 < old.size() && old[i + 1].empty();
        if (wide && at % w == w - 1) ++at;
        laid[at++] = old[i];
        if (wide) laid[at++] = "";
      }
      std::size_t rows = std::max<std::size_t>(1, (at + w - 1) / w);
      if (line == cursor_line && !cursor_waits) {
        rows = std::max(rows, static_cast<std::size_t>(row_) - first / w + 1);
      }
      laid.resize(rows * w, " ");
      cells_.insert(cells_.end(), laid.begin(), laid.end());
      for (std::size_t r = 0; r < rows; ++r) continued_.push_back(r > 0);
    }
    waiting_ = false;
    if (cursor_waits) {
      --row_;
      column_ = width_ - 1;
      waiting_ = true;
    }
    last_cell_ = nullptr;
  }

  // The screen's lines, each the text of its rows (wrapped ones joined),
  // blanks at the end cut.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const std::vector<std::string>& cells : LineCells()) {
      std::string text;
      for (const std::string& cell : cells) text += cell;
      lines.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }

  // The line the cursor is in, and its place in that line's cells (a held
  // wrap counts as past the row).
  std::pair<std::size_t, std::size_t> LineCursor() const {
    std::size_t line = 0, first_row = 0;
    for (std::size_t row = 1; row <= static_cast<std::size_t>(row_); ++row) {
      if (!continued_[row]) {
        ++line;
        first_row = row;
      }
    }
    return {line, (static_cast<std::size_t>(row_) - first_row) * static_cast<std::size_t>(width_) +
                      static_cast<std::size_t>(column_) + (waiting_ ? 1 : 0)};
  }

  // The window takes another width on a terminal that keeps its rows as
  // they were: each row cut or widened with blanks, the cursor in its row.
  void ResizeKeepingRows(int width) {
    const int rows = static_cast<int>(cells_.size()) / width_;
    std::vector<std::string> cells(static_cast<std::size_t>(rows + 1) * width, " ");
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < std::min(width, width_); ++column) {
        cells[static_cast<std::size_t>(row * width + column)] = cells_[Index(row, column)];
      }
      // A wide character cut in half is gone.
      if (width < width_ && cells_[Index(row, width)].empty()) {
        cells[static_cast<std::size_t>(row * width + width - 1)] = " ";
      }
    }
    cells_ = std::move(cells);
    continued_.resize(static_cast<std::size_t>(rows + 1), false);
    width_ = width;
    column_ = std::min(column_, width_ - 1);
    waiting_ = false;
    last_cell_ = nullptr;
  }

  // As the terminal reports it: one past the last column while a wrap is held.
  int Column() const { return waiting_ ? width_ : column_; }

  // The text from the start column on, trailing blanks cut.
  std::string Text(int start) const {
    std::string text;
    for (std::size_t i = static_cast<std::size_t>(start); i < cells_.size(); ++i) text += cells_[i];
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  // The cursor in columns from the start column (a held wrap counts as past the row).
  int Cursor(int start) const {
    return row_ * width_ + column_ + (waiting_ ? 1 : 0) - start;
  }

 private:
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(column);
  }
  void Down() {
    ++row_;
    if (static_cast<std::size_t>(row_ + 1) * static_cast<std::size_t>(width_) > cells_.size()) {
      cells_.resize(static_cast<std::size_t>(row_ + 1) * static_cast<std::size_t>(width_), " ");
      continued_.resize(static_cast<std::size_t>(row_ + 1), false);
    }
  }
  // The cells of each line, its rows joined.
  std::vector<std::vector<std::string>> LineCells() const {
    std::vector<std::vector<std::string>> lines;
    const std::size_t w = static_cast<std::size_t>(width_);
    for (std::size_t row = 0; row * w < cells_.size(); ++row) {
      if (row == 0 || !continued_[row]) lines.emplace_back();
      lines.back().insert(lines.back().end(), cells_.begin() + static_cast<std::ptrdiff_t>(row * w),
                          cells_.begin() + static_cast<std::ptrdiff_t>((row + 1) * w));
    }
    return lines;
  }
  int width_;
  std::vector<std::string> cells_;
  std::vector<bool> continued_;  // for each row: the line of the row before goes on in it
  std::string* last_cell_ = nullptr;
  int row_ = -1;
  int column_ = 0;
  bool waiting_ = false;
};

// The reply as the screen must show it from the start column on, and the
// column (from the start) of the cursor standing before each byte: each
// character with the marks behind it, what names show escaped (or what is
// invisible, or a mark with nothing before it) as "\xNN", a wide character
// that would straddle two rows put on the next, the column left blank.
struct Expected {
  std::string text;
  std::vector<int> cursor;  // for each byte position that begins a cell, and the end
};

Expected Expect(const std::string& line, int start, int width) {
  Expected expected;
  expected.cursor.assign(line.size() + 1, -1);
  int place = 0;
  for (std::size_t at = 0; at < line.size();) {
    expected.cursor[at] = place;
    auto [length, code] = CharacterAt(line, at);
    const CharacterWidth kind = length > 0 ? WidthOf(code) : CharacterWidth::kHidden;
    if (kind == CharacterWidth::kOne || kind == CharacterWidth::kTwo) {
      if (kind == CharacterWidth::kTwo && (start + place) % width == width - 1) {
        expected.text += ' ';
        ++place;
      }
      std::size_t end = at + length;
      for (;;) {
        auto [mark, mark_code] = CharacterAt(line, end);
        if (mark == 0 || WidthOf(mark_code) != CharacterWidth::kJoins) break;
        end += mark;
      }
      expected.text += line.substr(at, end - at);
      place += kind == CharacterWidth::kTwo ? 2 : 1;
      at = end;
    } else {
      for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i) {
        AppendEscaped(expected.text, static_cast<unsigned char>(line[at + i]));
      }
      place += 4 * static_cast<int>(std::max<std::size_t>(length, 1));
      at += std::max<std::size_t>(length, 1);
    }
  }
  expected.cursor[line.size()] = place;
  expected.text = expected.text.substr(0, expected.text.find_last_not_of(' ') + 1);
  return expected;
}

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
// BEL or ESC \), long CSI sequences, escapes with intermediate bytes, of any
// length. A string never ended stops at Enter, so the reply's end is not lost.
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
      {"a string of 5,000 bytes", "\x1b]52;c;" + std::string(5000, 'A') + "\x07" "ok\r", "ok"},
      {"one of 70,000 ended by ESC \\", "R\x1bP" + std::string(70000, 'x') + st + "ADIO\r", "RADIO"},
      {"a CSI of 5,000 bytes", "RA\x1b[" + std::string(5000, '1') + "m" "DIO\r", "RADIO"},
      {"a long string never ended, then Enter", "RADIO\x1b]" + std::string(5000, 'x') + "\r", "RADIO"},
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

// Whatever is typed, the screen shows exactly the reply behind the prompt and
// the cursor where the editor has it: with wide characters, combining marks,
// invisible characters and bytes that are no UTF-8, across the wrap at the
// last column, and after the window changes its width.
TEST(ReplyEditor, ScreenAlwaysShowsTheLineAndTheCursorWhereTheEditorHasIt) {
  const std::vector<std::string> keys = {
      "a", "b", "\xc3\xa9",                    // letters
      "\xe4\xb8\xad", "\xf0\x9f\x98\x80",      // wide: a CJK ideograph, an emoji
      "\xcc\x81", "\xe2\x83\x97",              // combining marks
      "\xe2\x80\x8b", "\xff", "\xc3",          // zero-width space, no UTF-8, cut short
      "\x7f", "\x1b[D", "\x1b[C", "\x1b[H", "\x1b[F", "\x1b[3~", "\x1b[A", "\x1b[B"};
  const std::vector<std::string> earlier = {"an earlier reply", std::string(120, 'e'),
                                            "\xe4\xb8\xad\xe6\x96\x87 e\xcc\x81"};
  std::mt19937 random(12);
  for (bool escapes : {true, false}) {
    for (int trial = 0; trial < 400; ++trial) {
      const int start = trial % 80;
      int width = trial % 5 == 4 ? 13 : 80;
      ReplyEditor editor(start, width, escapes, 0x7f, earlier, 255);
      Screen screen(width);
      screen.Put(std::string(static_cast<std::size_t>(start), '>'));
      for (int press = 0; press < 120; ++press) {
        std::string echo;
        if (escapes && press % 40 == 39) {
          width = width == 80 ? 57 : 80;
          screen.Resize(width);
          // The column the terminal reports tells it rewraps its lines.
          editor.Resize(width, screen.Column(), echo);
        } else {
          const std::string& key = keys[random() % (press < 60 ? 10 : keys.size())];
          for (char byte : key) editor.Feed(static_cast<unsigned char>(byte), echo);
        }
        screen.Put(echo);
        const Expected expected = Expect(editor.Line(), start, width);
        ASSERT_EQ(screen.Text(start), expected.text)
            << "escapes " << escapes << " trial " << trial << " press " << press;
        ASSERT_EQ(screen.Cursor(start), expected.cursor[editor.Cursor()])
            << "escapes " << escapes << " trial " << trial << " press " << press;
      }
    }
  }
}

// Resized again and again, to widths far narrower than the question (a
// window dragged to 9 or 21 columns, several changes before the program sees
// one): the redraw writes nothing above the row where the question began,
// and the screen holds the lines above as they were and one copy of the
// question and the reply, the cursor where the editor has it.
TEST(ReplyEditor, ResizesToNarrowWidthsLeaveOneCopyAndTheLinesAbove) {
  // No wide character: a blank left before one at a width passed through
  // would stay a cell of its own (the test above resizes with them).
  const std::vector<std::string> keys = {"a", "b", "\xc3\xa9", "\xcc\x81", "\xff", "\x7f",
                                         "\x1b[D", "\x1b[C", "\x1b[H", "\x1b[F", "\x1b[3~"};
  const std::vector<int> widths = {9, 13, 21, 34, 57, 80, 100};
  const std::vector<std::string> above = {"BANNER: the first line of the program's screen",
                                          std::string(80, '='), "short"};
  std::mt19937 random(27);
  for (int trial = 0; trial < 300; ++trial) {
    const int start = std::vector<int>{0, 7, 20, 63, 79}[trial % 5];
    // Every question ends "? ".
    std::string question(static_cast<std::size_t>(start), '>');
    if (start > 0) question.back() = ' ';
    int width = 80;
    ReplyEditor editor(start, width, true, 0x7f, {}, 255);
    Screen screen(width);
    for (const std::string& line : above) screen.Put(line + (line.size() < 80 ? "\n" : "\r\n"));
    screen.Put(question);
    for (int press = 0; press < 150; ++press) {
      std::string echo;
      if (press % 15 == 14) {
        // One to three changes of width before the program sees the last.
        for (int change = 0, changes = 1 + static_cast<int>(random() % 3); change < changes; ++change) {
          width = widths[random() % widths.size()];
          screen.Resize(width);
        }
        editor.Resize(width, screen.Column(), echo);
      } else {
        // Mostly letters, so that the reply grows past a row of 80.
        const std::string& key = keys[random() % 3 == 0 ? random() % keys.size() : 0];
        for (char byte : key) editor.Feed(static_cast<unsigned char>(byte), echo);
      }
      screen.Put(echo);
      const Expected expected = Expect(editor.Line(), start, width);
      std::vector<std::string> lines = above;
      // As the screen's lines are: blanks at the end cut, none left empty at the end.
      const std::string shown = question + expected.text;
      lines.push_back(shown.substr(0, shown.find_last_not_of(' ') + 1));
      if (lines.back().empty()) lines.pop_back();
      ASSERT_EQ(screen.Lines(), lines) << "start " << start << " trial " << trial << " press " << press << " width " << width;
      const std::pair<std::size_t, std::size_t> cursor{
          above.size(), static_cast<std::size_t>(start + expected.cursor[editor.Cursor()])};
      ASSERT_EQ(screen.LineCursor(), cursor) << "trial " << trial << " press " << press;
    }
  }
}

// On a terminal that keeps its rows as they were when the window changes its
// width (told by the cursor's column, which the terminal reports), the reply
// is drawn again from where it began in its row.
TEST(ReplyEditor, ResizeOnATerminalThatKeepsItsRows) {
  struct Case {
    const char* what;
    std::string keys;
    int width;
  } cases[] = {
      {"wider, the reply in the question's row", "RADIO", 120},
      {"wider, the reply over two rows", std::string(30, 'x'), 120},
      {"wider, the cursor inside", std::string(30, 'x') + "\x1b[D\x1b[D", 100},
      {"wider, wide characters", std::string(10, 'x') + "\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad", 90},
      {"narrower", std::string(30, 'x') + "\x1b[H\x1b[C", 70},
  };
  for (const Case& c : cases) {
    ReplyEditor editor(63, 80, true, 0x7f, {}, 255);
    Screen screen(80);
    screen.Put(std::string(63, '>'));
    std::string echo;
    for (char key : c.keys) editor.Feed(static_cast<unsigned char>(key), echo);
    screen.Put(echo);
    echo.clear();
    screen.ResizeKeepingRows(c.width);
    editor.Resize(c.width, screen.Column(), echo);
    screen.Put(echo);
    echo.clear();
    for (char key : std::string("ab\x1b[D")) editor.Feed(static_cast<unsigned char>(key), echo);
    screen.Put(echo);
    // The reply begins in column 63 of the question's row; the width now counts.
    const Expected expected = Expect(editor.Line(), 63, c.width);
    EXPECT_EQ(screen.Text(63), expected.text) << c.what;
    EXPECT_EQ(screen.Cursor(63), expected.cursor[editor.Cursor()]) << c.what;
  }
}

// A combining mark stays with the character before it; a wide character
// takes two columns, and Backspace two blanks.
TEST(ReplyEditor, CombiningMarksStayWithTheirCharacterAndWideOnesTakeTwoColumns) {
  struct Case {
    const char* what;
    std::string keys;
    std::string line;
    std::string echo;
  } cases[] = {
      // The letter is drawn again with its mark.
      {"a mark, then Backspace", "e\xcc\x81\x7f\r", "", "e\be\xcc\x81\b \b\n"},
      {"Backspace over a letter with its mark", "e\xcc\x81x\x1b[D\x7fy\r", "yx",
       "e\be\xcc\x81x\b\bx \b\byx\bx\n"},
      {"a wide character, then Backspace", "\xe4\xb8\xad\x7f\r", "", "\xe4\xb8\xad\b\b  \b\b\n"},
      {"a mark typed at the line's start is shown escaped", "\xcc\x81\r", "\xcc\x81",
       "\\xCC\\x81\n"},
      {"a zero-width space is shown escaped", "a\xe2\x80\x8b" "b\r", "a\xe2\x80\x8b" "b",
       "a\\xE2\\x80\\x8Bb\n"},
      {"a C1 control typed as UTF-8", "a\xc2\x9b" "b\r", "a\xc2\x9b" "b", "a\\xC2\\x9Bb\n"},
  };
  for (const Case& c : cases) {
    Typed typed = Type(c.keys);
    EXPECT_EQ(typed.line, c.line) << c.what;
    EXPECT_EQ(typed.echo, c.echo) << c.what;
  }
}

}  // namespace
}  // namespace orv::platform
