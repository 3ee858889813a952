/*
 * Takes a terminal's escape sequence one byte at a time and tells the caller when it goes on, ends
 * or breaks off. Start enters the state machine after an ESC, Feed moves it along, and Grow stores
 * the byte and closes the machine on the last one. Key is read after completion and before the
 * next Start or Clear, which overwrite the bytes.
 */
#include "platform/posix/control_sequence.h"

namespace orv::platform {
namespace {

constexpr unsigned char kEscape = 0x1b;
constexpr unsigned char kBell = 0x07;
// The longest sequence of a key (ESC [ 1 ; 5 ~ and the like, with room).
constexpr std::size_t kLongestKey = 16;

// These three ranges do not overlap and together cover 0x20 to 0x7E, so a control byte fits none
// of them and breaks a key sequence.
bool IsIntermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x2F; }
bool IsParameter(unsigned char byte) { return byte >= 0x30 && byte <= 0x3F; }
bool IsFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool StartsString(unsigned char byte) {
  return byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X';
}

}  // namespace

void ControlSequence::Start() {
  state_ = State::kEscape;
  bytes_.assign(1, static_cast<char>(kEscape));
  length_ = 1;
  string_ = false;
}

void ControlSequence::Clear() {
  state_ = State::kNone;
  bytes_.clear();
  length_ = 0;
  string_ = false;
}

ControlSequence::Step ControlSequence::Feed(unsigned char byte) {
  switch (state_) {
    case State::kNone:
      return Step::kBroken;
    case State::kEscape:
      if (byte == '[' || byte == 'O') {
        state_ = State::kFinalAfterParameters;
        return Grow(byte, Step::kMore);
      }
      // The string openers, like '[' and 'O' above, are also final bytes, so they must be tested
      // before IsFinal would end the sequence.
      if (StartsString(byte)) {
        state_ = State::kString;
        string_ = true;
        return Grow(byte, Step::kMore);
      }
      if (IsIntermediate(byte)) {
        state_ = State::kIntermediate;
        return Grow(byte, Step::kMore);
      }
      if (IsParameter(byte) || IsFinal(byte)) return Grow(byte, Step::kComplete);  // Alt with a key
      break;
    case State::kIntermediate:
      if (IsIntermediate(byte)) return Grow(byte, Step::kMore);
      if (IsParameter(byte) || IsFinal(byte)) return Grow(byte, Step::kComplete);
      break;
    case State::kFinalAfterParameters:
      if (IsParameter(byte) || IsIntermediate(byte)) return Grow(byte, Step::kMore);
      if (IsFinal(byte)) return Grow(byte, Step::kComplete);
      break;
    case State::kString:
      if (byte == kBell) return Grow(byte, Step::kComplete);
      if (byte == '\r' || byte == '\n') break;  // Enter ends what was never terminated
      if (byte == kEscape) state_ = State::kStringEscape;
      return Grow(byte, Step::kMore);
    case State::kStringEscape:
      if (byte == '\\') return Grow(byte, Step::kComplete);
      // The string ends unterminated; its ESC begins a sequence of its own.
      Start();
      // Recurses once at most, since Start has left kStringEscape. After ESC ] 0 ESC, a '[' opens
      // a new sequence, and an 'A' then completes the key ESC [ A.
      return Feed(byte);
  }
  Clear();
  return Step::kBroken;
}

ControlSequence::Step ControlSequence::Grow(unsigned char byte, Step step) {
  // Keeps up to 17 bytes, one more than a key may have; Key goes by length_, so 16 bytes are
  // returned and 17 give an empty view.
  if (bytes_.size() <= kLongestKey) bytes_.push_back(static_cast<char>(byte));
  ++length_;  // counted, not kept: however long, none of it is typed
  if (step == Step::kComplete) state_ = State::kNone;
  return step;
}

std::string_view ControlSequence::Key() const {
  if (string_ || length_ > kLongestKey) return {};
  return bytes_;
}

}  // namespace orv::platform
