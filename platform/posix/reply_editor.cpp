#include "platform/posix/reply_editor.h"

#include <algorithm>

#include "platform/posix/character_width.h"
#include "platform/terminal_text.h"

namespace orv::platform {
namespace {

constexpr unsigned char kEscape = 0x1b;
constexpr unsigned char kEndOfInput = 0x04;  // Ctrl+D
constexpr unsigned char kKillLine = 0x15;    // Ctrl+U

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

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

// The screen row of a cursor that stands place columns behind the reply's
// start: a cursor waiting to wrap is still in the row it filled.
long Row(int start, int width, std::size_t place, bool wrap) {
  const long column = start + static_cast<long>(place);
  return wrap ? column / width - 1 : column / width;
}

long Column(int start, int width, std::size_t place, bool wrap) {
  return wrap ? width - 1 : (start + static_cast<long>(place)) % width;
}

enum class Key { kNone, kLeft, kRight, kHome, kEnd, kDelete, kUp, kDown };

// The key a complete escape sequence stands for (modifiers ignored).
Key KeyOf(std::string_view sequence) {
  if (sequence.size() < 3 || (sequence[1] != '[' && sequence[1] != 'O')) return Key::kNone;
  const char final = sequence.back();
  if (final == '~') {
    const std::string_view number = sequence.substr(2, sequence.find_first_of(";~") - 2);
    if (number == "1" || number == "7") return Key::kHome;
    if (number == "4" || number == "8") return Key::kEnd;
    if (number == "3") return Key::kDelete;
    return Key::kNone;
  }
  switch (final) {
    case 'D': return Key::kLeft;
    case 'C': return Key::kRight;
    case 'H': return Key::kHome;
    case 'F': return Key::kEnd;
    case 'A': return Key::kUp;
    case 'B': return Key::kDown;
    default: return Key::kNone;
  }
}

}  // namespace

ReplyEditor::ReplyEditor(int start_column, int width, bool escapes, unsigned char erase,
                         const std::vector<std::string>& earlier, std::size_t longest)
    : start_column_(start_column > 0 ? start_column : 0),
      width_(width > 0 ? width : 80),
      escapes_(escapes),
      erase_(erase),
      earlier_(earlier),
      recalled_(earlier.size()),
      longest_(longest) {
  start_ = start_column_ % width_;
}

ReplyEditor::Step ReplyEditor::Feed(unsigned char byte, std::string& echo) {
  if (sequence_.Active()) {
    switch (sequence_.Feed(byte)) {
      case ControlSequence::Step::kMore: return Step::kTyping;
      case ControlSequence::Step::kComplete:
        Key(sequence_.Key(), echo);
        sequence_.Clear();
        return Step::kTyping;
      case ControlSequence::Step::kBroken: break;  // the byte is a key of its own
    }
  }
  if (!pending_.empty()) {
    if (IsContinuation(byte)) {
      pending_.push_back(static_cast<char>(byte));
      if (pending_.size() == SequenceLength(static_cast<unsigned char>(pending_[0]))) {
        const std::string character = std::move(pending_);
        pending_.clear();
        Insert(character, echo);
      }
      return Step::kTyping;
    }
    const std::string cut_short = std::move(pending_);  // taken as it is, shown escaped
    pending_.clear();
    Insert(cut_short, echo);
  }
  if (byte == kEscape) {
    sequence_.Start();
  } else if (byte == '\r' || byte == '\n') {
    MoveTo(line_.size(), echo);
    echo += '\n';
    return Step::kDone;
  } else if (byte == erase_ || byte == 0x7f || byte == 0x08) {
    EraseBefore(echo);
  } else if (byte == kEndOfInput) {
    if (line_.empty()) return Step::kEnd;
  } else if (byte == kKillLine) {
    Replace("", echo);
  } else if (byte >= 0x80 && SequenceLength(byte) > 1) {
    pending_.assign(1, static_cast<char>(byte));
  } else if (byte >= 0x20) {
    Insert(std::string(1, static_cast<char>(byte)), echo);
  }
  return Step::kTyping;
}

void ReplyEditor::Break(std::string& echo) {
  MoveTo(line_.size(), echo);
  echo += "^C";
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
  if (rows_up > 0) echo += "\x1b[" + std::to_string(rows_up) + "A";
  echo += '\r';
  if (start_ > 0) echo += "\x1b[" + std::to_string(start_) + "C";
  echo += "\x1b[J";
  const std::size_t at = cursor_;
  place_ = 0;
  wrap_ = false;
  Draw(0, line_.size(), 0, echo);
  cursor_ = line_.size();
  MoveTo(at, echo);
}

void ReplyEditor::Key(std::string_view sequence, std::string& echo) {
  switch (KeyOf(sequence)) {
    case Key::kLeft:
      if (cursor_ > 0) MoveTo(CellBefore(cursor_), echo);
      break;
    case Key::kRight:
      if (cursor_ < line_.size()) MoveTo(CellAfter(cursor_), echo);
      break;
    case Key::kHome: MoveTo(0, echo); break;
    case Key::kEnd: MoveTo(line_.size(), echo); break;
    case Key::kDelete: EraseAt(echo); break;
    case Key::kUp:
      if (recalled_ > 0) {
        if (recalled_ == earlier_.size()) typed_ = line_;
        if (CanMoveTo(0)) Replace(earlier_[--recalled_], echo);
      }
      break;
    case Key::kDown:
      if (recalled_ < earlier_.size() && CanMoveTo(0)) {
        ++recalled_;
        Replace(recalled_ == earlier_.size() ? typed_ : earlier_[recalled_], echo);
      }
      break;
    case Key::kNone: break;
  }
}

void ReplyEditor::Insert(std::string_view bytes, std::string& echo) {
  Change(cursor_, cursor_, bytes, cursor_ + bytes.size(), echo);
}

void ReplyEditor::EraseBefore(std::string& echo) {
  if (cursor_ == 0 || !CanMoveTo(CellBefore(cursor_))) return;
  MoveTo(CellBefore(cursor_), echo);
  EraseAt(echo);
}

void ReplyEditor::EraseAt(std::string& echo) {
  if (cursor_ >= line_.size()) return;
  Change(cursor_, CellAfter(cursor_), "", cursor_, echo);
}

void ReplyEditor::Replace(const std::string& text, std::string& echo) {
  const std::string fresh = text.substr(0, longest_);
  Change(0, line_.size(), fresh, fresh.size(), echo);
}

bool ReplyEditor::Change(std::size_t from, std::size_t to, std::string_view text,
                         std::size_t after, std::string& echo) {
  std::string fresh = line_;
  fresh.replace(from, to - from, text);
  if (fresh.size() > longest_) return false;  // the line is full
  std::vector<Cell> fresh_cells = LayOut(fresh);
  // A mark typed or uncovered joins the character before it: the change
  // shows from that character on. The cells before it stay as they were.
  const std::size_t start = CellStart(fresh_cells, from);
  if (!CanMoveTo(start)) return false;
  after = CellEnd(fresh_cells, after);
  const std::size_t old_end = EndPlace(cells_);
  const std::size_t new_end = EndPlace(fresh_cells);
  const std::size_t blanks = old_end > new_end ? old_end - new_end : 0;
  if (!escapes_ && blanks > 0) {
    // After the rest is drawn and blanked, the cursor must get back.
    const std::size_t drawn = new_end + blanks;
    const bool drawn_wrap = (start_ + drawn) % static_cast<std::size_t>(width_) == 0;
    if (Row(start_, width_, drawn, drawn_wrap) !=
        Row(start_, width_, PlaceOf(fresh_cells, after), false)) {
      return false;
    }
  }
  MoveTo(start, echo);
  line_ = std::move(fresh);
  cells_ = std::move(fresh_cells);
  Draw(start, line_.size(), blanks, echo);
  cursor_ = line_.size();
  MoveTo(after, echo);  // where it cannot go back, the cursor stays at the end
  return true;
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
