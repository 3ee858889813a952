// The keys of the reply editor and the changes they make to the line (the
// screen side is reply_screen.cpp).
#include "platform/posix/reply_editor.h"

#include <string>

namespace orv::platform {
namespace {

// Turns keyboard bytes into edits of the reply line and into the bytes that make the screen
// follow. Feed offers each byte first to a control sequence in progress, then to an unfinished
// UTF-8 character, and only then treats it as a key of its own. Edits of the text all go through
// Change, which lays out the new line, refuses what cannot be kept or shown, and only then
// replaces line_, cells_ and cursor_ together. Keys that merely move the cursor use MoveTo
// directly.
constexpr unsigned char kEscape = 0x1b;
constexpr unsigned char kEndOfInput = 0x04;  // Ctrl+D
constexpr unsigned char kKillLine = 0x15;    // Ctrl+U

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// 0xC0, 0xC1 and bytes above 0xF4 cannot begin valid UTF-8. They get 1, as stray continuation
// bytes do, so Feed inserts them at once instead of waiting for more.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

enum class Key { kNone, kLeft, kRight, kHome, kEnd, kDelete, kUp, kDown };

// The key a complete escape sequence stands for (modifiers ignored).
Key KeyOf(std::string_view sequence) {
  if (sequence.size() < 3 || (sequence[1] != '[' && sequence[1] != 'O')) return Key::kNone;
  const char final = sequence.back();
  if (final == '~') {
    // In ESC [3;5~ the semicolon is at index 3, so the count is 3 - 2 = 1 and the number is "3":
    // Delete, its modifier dropped.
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

// The list of earlier replies is held by reference and must outlive the editor. A start column of
// 100 at width 80 gives a start_ of 20.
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
      // An Enter that breaks off a sequence therefore still ends the reply.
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
    // 0xC3 followed by "a" inserts the lone 0xC3 first; the "a" is then handled below as usual.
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

// "^C" enters neither line_ nor the tracked cursor place, so the screen and the editor disagree
// afterwards.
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
        // Saved only on leaving the typed line. With two earlier replies recalled_ goes 2, 1, 0 on
        // Up, and Down back to 2 restores typed_; edits made to a recalled reply are not kept.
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
  // Cut here because Change refuses a line over the limit outright.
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
  // Checked before anything is written, so a refusal leaves line and screen as they were.
  if (!CanMoveTo(start)) return false;
  after = CellEnd(fresh_cells, after);
  const std::size_t old_end = EndPlace(cells_);
  const std::size_t new_end = EndPlace(fresh_cells);
  const std::size_t blanks = old_end > new_end ? old_end - new_end : 0;
  if (!escapes_ && blanks > 0) {
    // After the rest is drawn and blanked, the cursor must get back.
    const std::size_t drawn = new_end + blanks;
    // With start_ 63 and width 80, 17 columns drawn end at 80 % 80 = 0: the cursor still waits in
    // the first row and can back up. With 20 drawn it is in the second row, and a target in the
    // first is refused.
    const bool drawn_wrap = (start_ + drawn) % static_cast<std::size_t>(width_) == 0;
    if (Row(start_, width_, drawn, drawn_wrap) !=
        Row(start_, width_, PlaceOf(fresh_cells, after), false)) {
      return false;
    }
  }
  // Must come before cells_ is replaced, as the cursor still stands in the old layout.
  MoveTo(start, echo);
  line_ = std::move(fresh);
  cells_ = std::move(fresh_cells);
  Draw(start, line_.size(), blanks, echo);
  cursor_ = line_.size();
  MoveTo(after, echo);  // where it cannot go back, the cursor stays at the end
  return true;
}

}  // namespace orv::platform
