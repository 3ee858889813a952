// The reply line on a terminal, edited as DOS line input allowed: Left,
// Right, Home, End, Delete and Backspace, Up and Down for the replies given
// earlier in the run. Keys come in as the terminal sends them; what the
// screen must show comes out as bytes. A control sequence is a key or
// nothing, never a part of the reply.
#pragma once

#include <cstddef>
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

  // start_column: where the cursor stands when the reply begins; width: the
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

  const std::string& Line() const { return line_; }
  // Where the cursor is in the line, as a byte position.
  std::size_t Cursor() const { return cursor_; }

 private:
  void Key(std::string_view sequence, std::string& echo);
  void Insert(std::string_view cell, std::string& echo);
  void EraseBefore(std::string& echo);
  void EraseAt(std::string& echo);
  void Replace(const std::string& text, std::string& echo);
  // Cell boundaries: a UTF-8 character is one cell of the screen.
  std::size_t CellBefore(std::size_t at) const;
  std::size_t CellAfter(std::size_t at) const;
  std::size_t CellCount(std::size_t from, std::size_t to) const;
  // Writes line_[from, to) and blanks spaces from where the cursor stands.
  void Draw(std::size_t from, std::size_t to, std::size_t blanks, std::string& echo);
  // Moves the cursor to byte position at of the line; false (and nothing
  // written) when the terminal cannot be told to go there.
  bool MoveTo(std::size_t at, std::string& echo);
  bool CanMoveTo(std::size_t at) const;

  int start_;
  int width_;
  bool escapes_;
  unsigned char erase_;
  const std::vector<std::string>& earlier_;
  std::size_t recalled_;  // index into earlier_; earlier_.size() is the line being typed
  std::string typed_;     // the line being typed, kept while an earlier one is shown
  std::size_t longest_;
  std::string line_;
  std::size_t cursor_ = 0;  // byte position in line_
  // The cursor's place on the screen, in cells from the reply's start; wrap
  // is set when the last cell written filled the row's last column and the
  // terminal has not moved down yet.
  std::size_t cell_ = 0;
  bool wrap_ = false;
  ControlSequence sequence_;
  std::string pending_cell_;  // the bytes of a UTF-8 character not yet complete
};

}  // namespace orv::platform
