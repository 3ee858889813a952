// The reply line on a terminal, edited as DOS line input allowed: Left,
// Right, Home, End, Delete and Backspace, Up and Down for the replies given
// earlier in the run. Keys come in as the terminal sends them; what the
// screen must show comes out as bytes. A control sequence is a key or
// nothing, never a part of the reply.
//
// The screen shows exactly the reply: a character is one cell together with
// the combining marks behind it (Left, Right, Delete and Backspace take them
// as one), a cell takes the columns the width table gives it, and what
// ShownForTerminal escapes in a name, or would be invisible, is shown as
// "\xNN" for each of its bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/control_sequence.h"

namespace orv::platform {

class ReplyEditor {
 public:
  enum class Step {
    kTyping,  // more keys wanted
    kDone,    // Enter: Line() is the reply; the screen is on the next line
    kEnd,     // end of input (Ctrl+D on an empty line); nothing was shown
  };

  // start_column: where the cursor stands when the reply begins, behind a
  // question that ends with a blank ("? ", as the console asks); width: the
  // terminal's columns; escapes: the terminal takes cursor-moving escape
  // sequences (without them a key that needs one does nothing); erase: the
  // terminal's erase key besides Backspace; earlier: the replies for Up and
  // Down, oldest first; longest: the most bytes kept.
  ReplyEditor(int start_column, int width, bool escapes, unsigned char erase,
              const std::vector<std::string>& earlier, std::size_t longest);

  // Takes one byte from the keyboard; appends to echo what the screen needs.
  Step Feed(unsigned char byte, std::string& echo);
  // True while a lone ESC may still begin a key's sequence: the caller waits
  // a moment for the next byte and, when none comes, calls EscapeAlone.
  bool InSequence() const { return sequence_.Lone(); }
  void EscapeAlone() { sequence_.Clear(); }
  // Ctrl+C: the cursor goes to the end of the line and "^C" is shown there,
  // as the terminal itself shows it.
  void Break(std::string& echo);
  // The window took another width: the reply is drawn again for it, the
  // cursor where it was in the line. cursor_column: the column the terminal
  // reports for the cursor, which tells a terminal that keeps its rows as
  // they were from one that rewraps its lines (taken without it).
  void Resize(int width, std::optional<int> cursor_column, std::string& echo);

  const std::string& Line() const { return line_; }
  // Where the cursor is in the line, as a byte position.
  std::size_t Cursor() const { return cursor_; }

 private:
  // One cell of the screen: a character with its combining marks, or what is
  // shown escaped.
  struct Cell {
    std::size_t begin;
    std::size_t end;
    std::size_t columns;
    bool escaped;
    bool padded;        // a wide character that did not fit in the row's last column
    std::size_t place;  // its first column, counted from the reply's start
  };

  void Key(std::string_view sequence, std::string& echo);
  void Insert(std::string_view bytes, std::string& echo);
  void EraseBefore(std::string& echo);
  void EraseAt(std::string& echo);
  void Replace(const std::string& text, std::string& echo);
  // Puts text in place of line_[from, to) and shows the line from there on,
  // the cursor going to after (a byte position in the new line). Without
  // escape sequences, a change that leaves blanks behind which the cursor
  // could not come back from is refused (false); where the cursor cannot go
  // back over what was drawn, it stays at the end.
  bool Change(std::size_t from, std::size_t to, std::string_view text, std::size_t after,
              std::string& echo);

  // The screen row (column) of a cursor that stands place columns behind
  // the reply's start: a cursor waiting to wrap is still in the row it filled.
  static long Row(int start, int width, std::size_t place, bool wrap);
  static long Column(int start, int width, std::size_t place, bool wrap);

  std::vector<Cell> LayOut(std::string_view text) const;
  static std::size_t EndPlace(const std::vector<Cell>& cells);
  // The place of the cursor standing at byte position at (a cell boundary).
  static std::size_t PlaceOf(const std::vector<Cell>& cells, std::size_t at);
  // The cell boundary at at, or the start (end) of the cell that holds at.
  static std::size_t CellStart(const std::vector<Cell>& cells, std::size_t at);
  static std::size_t CellEnd(const std::vector<Cell>& cells, std::size_t at);
  std::size_t CellBefore(std::size_t at) const;
  std::size_t CellAfter(std::size_t at) const;
  std::string Shown(const Cell& cell) const;

  // Writes line_ from byte from to byte to (cell boundaries) and blanks
  // spaces, from where the cursor stands.
  void Draw(std::size_t from, std::size_t to, std::size_t blanks, std::string& echo);
  // Writes the line from place on (a row's first column) up to byte to.
  void DrawFromPlace(std::size_t place, std::size_t to, std::string& echo);
  // Moves the cursor to byte position at of the line; false (and nothing
  // written) when the terminal cannot be told to go there.
  bool MoveTo(std::size_t at, std::string& echo);
  bool CanMoveTo(std::size_t at) const;
  bool CanMoveToPlace(std::size_t target) const;

  int start_column_;  // as given: where the reply starts in the line the question began
  int start_;         // the column of the reply's start in its first row
  int width_;
  bool escapes_;
  unsigned char erase_;
  const std::vector<std::string>& earlier_;
  std::size_t recalled_;  // index into earlier_; earlier_.size() is the line being typed
  std::string typed_;     // the line being typed, kept while an earlier one is shown
  std::size_t longest_;
  std::string line_;
  std::vector<Cell> cells_;  // line_ as the screen shows it
  std::size_t cursor_ = 0;   // byte position in line_, at a cell boundary
  // The cursor's place on the screen, in columns from the reply's start;
  // wrap is set when the last column written was the row's last and the
  // terminal has not moved down yet.
  std::size_t place_ = 0;
  bool wrap_ = false;
  ControlSequence sequence_;
  std::string pending_;  // the bytes of a UTF-8 character not yet complete
};

}  // namespace orv::platform
