#include "platform/posix/reply_editor.h"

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

// The screen row of a cursor that stands cell cells behind the reply's start:
// a cursor waiting to wrap is still in the row it filled.
long Row(int start, int width, std::size_t cell, bool wrap) {
  const long place = start + static_cast<long>(cell);
  return wrap ? place / width - 1 : place / width;
}

long Column(int start, int width, std::size_t cell, bool wrap) {
  return wrap ? width - 1 : (start + static_cast<long>(cell)) % width;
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
    : start_(start_column),
      width_(width > 0 ? width : 80),
      escapes_(escapes),
      erase_(erase),
      earlier_(earlier),
      recalled_(earlier.size()),
      longest_(longest) {
  if (start_ >= width_) start_ = start_ % width_;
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
  if (!pending_cell_.empty()) {
    if (IsContinuation(byte)) {
      pending_cell_.push_back(static_cast<char>(byte));
      if (pending_cell_.size() == SequenceLength(static_cast<unsigned char>(pending_cell_[0]))) {
        const std::string cell = std::move(pending_cell_);
        pending_cell_.clear();
        Insert(cell, echo);
      }
      return Step::kTyping;
    }
    const std::string cell = std::move(pending_cell_);  // cut short: taken as it is
    pending_cell_.clear();
    Insert(cell, echo);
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
    pending_cell_.assign(1, static_cast<char>(byte));
  } else if (byte >= 0x20) {
    Insert(std::string(1, static_cast<char>(byte)), echo);
  }
  return Step::kTyping;
}

void ReplyEditor::Break(std::string& echo) {
  MoveTo(line_.size(), echo);
  echo += "^C";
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

void ReplyEditor::Insert(std::string_view cell, std::string& echo) {
  if (line_.size() + cell.size() > longest_) return;  // the line is full
  line_.insert(cursor_, cell);
  const std::size_t after = cursor_ + cell.size();
  Draw(cursor_, line_.size(), 0, echo);
  cursor_ = line_.size();
  MoveTo(after, echo);  // where it cannot go back, the cursor stays at the end
}

void ReplyEditor::EraseBefore(std::string& echo) {
  if (cursor_ == 0 || !CanMoveTo(CellBefore(cursor_))) return;
  MoveTo(CellBefore(cursor_), echo);
  EraseAt(echo);
}

void ReplyEditor::EraseAt(std::string& echo) {
  if (cursor_ >= line_.size()) return;
  const std::size_t at = cursor_;
  const std::size_t next = CellAfter(at);
  // After the rest is drawn one cell to the left, the cursor must get back.
  const std::size_t end_cell = CellCount(0, line_.size());
  const bool end_wrap = (start_ + end_cell) % static_cast<std::size_t>(width_) == 0;
  if (!escapes_ && Row(start_, width_, end_cell, end_wrap) !=
                       Row(start_, width_, CellCount(0, at), false)) {
    return;
  }
  line_.erase(at, next - at);
  Draw(at, line_.size(), 1, echo);
  cursor_ = line_.size();
  MoveTo(at, echo);
}

void ReplyEditor::Replace(const std::string& text, std::string& echo) {
  if (!CanMoveTo(0)) return;
  const std::size_t old_cells = CellCount(0, line_.size());
  std::string fresh = text.substr(0, longest_);
  std::size_t new_cells = 0;
  for (std::size_t i = 0; i < fresh.size(); ++i) new_cells += IsContinuation(fresh[i]) ? 0 : 1;
  const std::size_t blanks = old_cells > new_cells ? old_cells - new_cells : 0;
  const std::size_t drawn = new_cells + blanks;
  const bool drawn_wrap = drawn > 0 && (start_ + drawn) % static_cast<std::size_t>(width_) == 0;
  if (!escapes_ && blanks > 0 &&
      Row(start_, width_, drawn, drawn_wrap) != Row(start_, width_, new_cells, false)) {
    return;
  }
  MoveTo(0, echo);
  line_ = std::move(fresh);
  Draw(0, line_.size(), blanks, echo);
  cursor_ = line_.size();
  MoveTo(line_.size(), echo);
}

std::size_t ReplyEditor::CellBefore(std::size_t at) const {
  while (at > 0) {
    --at;
    if (!IsContinuation(static_cast<unsigned char>(line_[at]))) break;
  }
  return at;
}

std::size_t ReplyEditor::CellAfter(std::size_t at) const {
  if (at < line_.size()) ++at;
  while (at < line_.size() && IsContinuation(static_cast<unsigned char>(line_[at]))) ++at;
  return at;
}

std::size_t ReplyEditor::CellCount(std::size_t from, std::size_t to) const {
  std::size_t cells = 0;
  for (std::size_t i = from; i < to; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(line_[i]))) ++cells;
  }
  return cells;
}

void ReplyEditor::Draw(std::size_t from, std::size_t to, std::size_t blanks, std::string& echo) {
  echo.append(line_, from, to - from);
  echo.append(blanks, ' ');
  const std::size_t drawn = CellCount(from, to) + blanks;
  cell_ += drawn;
  if (drawn > 0) wrap_ = (start_ + cell_) % static_cast<std::size_t>(width_) == 0;
}

// A cursor waiting to wrap stands in the row's last column on some terminals
// and past it on others, so a move back from there starts with a carriage
// return, which puts it in column 0 of that row on all of them.
bool ReplyEditor::CanMoveTo(std::size_t at) const {
  const std::size_t target = CellCount(0, at);
  if (target >= cell_ || escapes_) return true;
  const long row = Row(start_, width_, cell_, wrap_);
  if (Row(start_, width_, target, false) != row) return false;
  // Without escape sequences: back with backspaces, or from a waiting wrap
  // by a carriage return and the cells of the row drawn again, which needs a
  // row that holds nothing but the reply.
  return !wrap_ || row * width_ >= start_;
}

bool ReplyEditor::MoveTo(std::size_t at, std::string& echo) {
  const std::size_t target = CellCount(0, at);
  if (target == cell_) {
    cursor_ = at;
    return true;
  }
  if (target > cell_) {
    // Forward by drawing the cells passed over: this needs no escape sequence.
    std::size_t from = at;
    for (std::size_t cells = target - cell_; cells > 0 && from > 0; --cells) from = CellBefore(from);
    Draw(from, at, 0, echo);
    cursor_ = at;
    return true;
  }
  if (!CanMoveTo(at)) return false;
  const long row = Row(start_, width_, cell_, wrap_);
  long column = Column(start_, width_, cell_, wrap_);
  const long target_row = Row(start_, width_, target, false);
  const long target_column = Column(start_, width_, target, false);
  if (wrap_) {
    echo += '\r';
    column = 0;
    wrap_ = false;
    if (!escapes_) {
      // The row holds only the reply: draw it again up to the target.
      cell_ = static_cast<std::size_t>(row * width_ - start_);
      std::size_t from = 0;
      for (std::size_t cells = 0; cells < cell_; ++cells) from = CellAfter(from);
      Draw(from, at, 0, echo);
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
  cell_ = target;
  wrap_ = false;
  cursor_ = at;
  return true;
}

}  // namespace orv::platform
