// The screen side of the reply editor: the line laid out in cells, drawn,
// the cursor moved over it, and all of it drawn again for a new width.
#include <algorithm>
#include <string>

#include "platform/posix/character_width.h"
#include "platform/posix/reply_editor.h"
#include "platform/terminal_text.h"

namespace orv::platform {
namespace {

// The code point of the valid UTF-8 character of length bytes at text[at].
char32_t Decode(std::string_view text, std::size_t at, std::size_t length) {
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t code = static_cast<unsigned char>(text[at]) & kLeadBits[length];
  for (std::size_t i = 1; i < length; ++i) {
    code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  }
  return code;
}

// The combining mark at text[at], if one is there: its length, else 0.
std::size_t MarkLength(std::string_view text, std::size_t at) {
  const std::size_t length = PrintableLength(text, at);
  return length > 0 && WidthOf(Decode(text, at, length)) == CharacterWidth::kJoins ? length : 0;
}

}  // namespace

long ReplyEditor::Row(int start, int width, std::size_t place, bool wrap) {
  const long column = start + static_cast<long>(place);
  return wrap ? column / width - 1 : column / width;
}

long ReplyEditor::Column(int start, int width, std::size_t place, bool wrap) {
  return wrap ? width - 1 : (start + static_cast<long>(place)) % width;
}

void ReplyEditor::Resize(int width, std::optional<int> cursor_column, std::string& echo) {
  if (width <= 0 || width == width_) return;
  // A terminal that rewraps its lines lays the line out again, the
  // question's columns first, then the cells as they were drawn (a blank
  // left before a wide character is a blank like any other now), a wide
  // character never split; the cursor keeps its place among them.
  const std::size_t columns = static_cast<std::size_t>(width);
  std::size_t laid_out = static_cast<std::size_t>(start_column_);
  for (const Cell& cell : cells_) {
    if (cell.end > cursor_) break;
    if (cell.padded) ++laid_out;
    if (cell.columns == 2 && !cell.escaped && laid_out % columns == columns - 1) ++laid_out;
    laid_out += cell.columns;
  }
  long rows_up = static_cast<long>(laid_out / columns) - start_column_ / width;
  // A line laid out to the end of a row leaves the cursor there, waiting to
  // wrap (tmux reports it one past the last column), not on the row below.
  if (cursor_column && *cursor_column >= width && laid_out % columns == 0 && laid_out > 0) --rows_up;
  // One that keeps its rows as they were leaves the cursor in its row and
  // column (at most the last one): told where the cursor is, the reply is
  // drawn again from where it began in that row.
  const long kept_column = std::min<long>(Column(start_, width_, place_, wrap_), width - 1);
  if (cursor_column && *cursor_column == kept_column &&
      *cursor_column != static_cast<long>(laid_out % columns) && start_ < width) {
    rows_up = Row(start_, width_, place_, wrap_);
    start_column_ = start_;
  }
  width_ = width;
  start_ = start_column_ % width_;
  cells_ = LayOut(line_);
  if (!escapes_) {
    // Nothing can be drawn again: the line goes on from where the cursor is.
    place_ = PlaceOf(cells_, cursor_);
    wrap_ = false;
    return;
  }
  // Back to the reply's start, everything from there on cleared, the line
  // drawn again for the new width, the cursor back where it was.
  if (start_ == 0 && start_column_ > 0) {
    // The reply begins a row: the row above ends with the question's blank
    // ("? "), written again so that the terminal wraps into the reply's row
    // itself. Drawn there by moving the cursor, the reply would be a line of
    // its own to the terminal, and the next rewrap would put it elsewhere.
    echo += "\x1b[" + std::to_string(rows_up + 1) + "A\r";
    if (width_ > 1) echo += "\x1b[" + std::to_string(width_ - 1) + "C";
    echo += "\x1b[J ";
  } else {
    if (rows_up > 0) echo += "\x1b[" + std::to_string(rows_up) + "A";
    echo += '\r';
    if (start_ > 0) echo += "\x1b[" + std::to_string(start_) + "C";
    echo += "\x1b[J";
  }
  const std::size_t at = cursor_;
  place_ = 0;
  wrap_ = false;
  Draw(0, line_.size(), 0, echo);
  cursor_ = line_.size();
  MoveTo(at, echo);
}

std::vector<ReplyEditor::Cell> ReplyEditor::LayOut(std::string_view text) const {
  std::vector<Cell> cells;
  std::size_t place = 0;
  for (std::size_t at = 0; at < text.size();) {
    Cell cell{at, at + 1, 4, true, false, 0};  // a byte shown as "\xNN"
    if (const std::size_t length = PrintableLength(text, at)) {
      cell.end = at + length;
      const CharacterWidth width = WidthOf(Decode(text, at, length));
      if (width == CharacterWidth::kOne || width == CharacterWidth::kTwo) {
        cell.escaped = false;
        cell.columns = width == CharacterWidth::kTwo ? 2 : 1;
        while (std::size_t mark = MarkLength(text, cell.end)) cell.end += mark;
      } else {
        // Invisible, or a mark with nothing to be drawn on: shown escaped.
        cell.columns = 4 * length;
      }
    } else if (const std::size_t escaped = EscapedCharacterLength(text, at)) {
      cell.end = at + escaped;  // one character, though shown byte by byte
      cell.columns = 4 * escaped;
    }
    // A wide character never straddles two rows: the terminal puts it on the
    // next one, and the blank left in the last column is written, so that
    // nothing left over shows there.
    if (cell.columns == 2 && width_ > 1 &&
        (start_ + place) % static_cast<std::size_t>(width_) == static_cast<std::size_t>(width_ - 1)) {
      cell.padded = true;
      ++place;
    }
    cell.place = place;
    place += cell.columns;
    cells.push_back(cell);
    at = cell.end;
  }
  return cells;
}

std::size_t ReplyEditor::EndPlace(const std::vector<Cell>& cells) {
  return cells.empty() ? 0 : cells.back().place + cells.back().columns;
}

std::size_t ReplyEditor::PlaceOf(const std::vector<Cell>& cells, std::size_t at) {
  for (const Cell& cell : cells) {
    if (cell.end == at) return cell.place + cell.columns;
    // Before a wide character put on the next row: where the row's last
    // column is still blank.
    if (cell.end > at) return cell.place - (cell.padded ? 1 : 0);
  }
  return EndPlace(cells);
}

std::size_t ReplyEditor::CellStart(const std::vector<Cell>& cells, std::size_t at) {
  for (const Cell& cell : cells) {
    if (cell.end > at) return cell.begin;
  }
  return at;
}

std::size_t ReplyEditor::CellEnd(const std::vector<Cell>& cells, std::size_t at) {
  for (const Cell& cell : cells) {
    if (cell.end >= at) return cell.begin == at ? at : cell.end;
  }
  return at;
}

std::size_t ReplyEditor::CellBefore(std::size_t at) const { return CellStart(cells_, at - 1); }

std::size_t ReplyEditor::CellAfter(std::size_t at) const {
  return at < line_.size() ? CellEnd(cells_, at + 1) : at;
}

std::string ReplyEditor::Shown(const Cell& cell) const {
  if (!cell.escaped) return line_.substr(cell.begin, cell.end - cell.begin);
  std::string shown;
  for (std::size_t i = cell.begin; i < cell.end; ++i) {
    AppendEscaped(shown, static_cast<unsigned char>(line_[i]));
  }
  return shown;
}

void ReplyEditor::Draw(std::size_t from, std::size_t to, std::size_t blanks, std::string& echo) {
  bool drawn = false;
  for (const Cell& cell : cells_) {
    if (cell.begin < from || cell.end > to) continue;
    if (cell.padded) echo += ' ';
    echo += Shown(cell);
    place_ = cell.place + cell.columns;
    drawn = true;
  }
  echo.append(blanks, ' ');
  place_ += blanks;
  if (drawn || blanks > 0) wrap_ = (start_ + place_) % static_cast<std::size_t>(width_) == 0;
}

void ReplyEditor::DrawFromPlace(std::size_t place, std::size_t to, std::string& echo) {
  place_ = place;
  for (const Cell& cell : cells_) {
    if (cell.end > to) break;
    if (cell.place + cell.columns <= place) continue;
    if (cell.place < place) {
      echo += Shown(cell).substr(place - cell.place);  // escaped text across the row's start
    } else {
      if (cell.padded && cell.place > place) echo += ' ';
      echo += Shown(cell);
    }
    place_ = cell.place + cell.columns;
  }
  wrap_ = place_ > place && (start_ + place_) % static_cast<std::size_t>(width_) == 0;
}

bool ReplyEditor::CanMoveTo(std::size_t at) const { return CanMoveToPlace(PlaceOf(cells_, at)); }

// A cursor waiting to wrap stands in the row's last column on some terminals
// and past it on others, so a move back from there starts with a carriage
// return, which puts it in column 0 of that row on all of them.
bool ReplyEditor::CanMoveToPlace(std::size_t target) const {
  if (target >= place_ || escapes_) return true;
  const long row = Row(start_, width_, place_, wrap_);
  if (Row(start_, width_, target, false) != row) return false;
  // Without escape sequences: back with backspaces, or from a waiting wrap
  // by a carriage return and the row drawn again, which needs a row that
  // holds nothing but the reply.
  return !wrap_ || row * width_ >= start_;
}

bool ReplyEditor::MoveTo(std::size_t at, std::string& echo) {
  const std::size_t target = PlaceOf(cells_, at);
  if (target == place_) {
    cursor_ = at;
    return true;
  }
  if (target > place_) {
    // Forward by drawing the cells passed over: this needs no escape sequence.
    Draw(cursor_, at, 0, echo);
    cursor_ = at;
    return true;
  }
  if (!CanMoveToPlace(target)) return false;
  const long row = Row(start_, width_, place_, wrap_);
  long column = Column(start_, width_, place_, wrap_);
  const long target_row = Row(start_, width_, target, false);
  const long target_column = Column(start_, width_, target, false);
  if (wrap_) {
    echo += '\r';
    column = 0;
    wrap_ = false;
    if (!escapes_) {
      // The row holds only the reply: draw it again up to the target.
      DrawFromPlace(static_cast<std::size_t>(row * width_ - start_), at, echo);
      cursor_ = at;
      return true;
    }
  }
  if (target_row == row && column >= target_column) {
    echo.append(static_cast<std::size_t>(column - target_column), '\b');
  } else {
    if (target_row != row) echo += "\x1b[" + std::to_string(row - target_row) + "A\r";
    else if (column != 0) echo += '\r';
    if (target_column > 0) echo += "\x1b[" + std::to_string(target_column) + "C";
  }
  place_ = target;
  wrap_ = false;
  cursor_ = at;
  return true;
}

}  // namespace orv::platform
