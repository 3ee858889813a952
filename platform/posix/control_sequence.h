// The control sequences that a terminal sends among the keys, taken whole so
// that none of their bytes is typed: a cursor or function key (ESC [ ...
// final byte, ESC O ...), Alt with a key (ESC and the key), and the strings
// that a terminal answers with or a paste carries (ESC ] for OSC, ESC P for
// DCS, ESC _ for APC, ESC ^ for PM, ESC X for SOS), which end at BEL or at
// ESC \ (one never ended, at Enter). Any length is taken; only a key's first
// bytes are kept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::platform {

class ControlSequence {
 public:
  enum class Step {
    kMore,      // the byte belongs to the sequence, which goes on
    kComplete,  // the byte ended the sequence
    kBroken,    // the byte belongs to no sequence: the one begun is dropped
                // and the byte is a key of its own (Enter, Backspace, ...)
  };

  // After an ESC.
  void Start();
  void Clear();
  bool Active() const { return state_ != State::kNone; }
  // Nothing but the ESC so far: a lone Escape key, if no more comes.
  bool Lone() const { return state_ == State::kEscape; }
  Step Feed(unsigned char byte);
  // The sequence's bytes, ESC first, when it is short enough to be a key;
  // empty for a string or a long sequence.
  std::string_view Key() const;

 private:
  enum class State { kNone, kEscape, kIntermediate, kFinalAfterParameters, kString, kStringEscape };
  Step Grow(unsigned char byte, Step step);

  State state_ = State::kNone;
  std::string bytes_;       // the first bytes, ESC first
  std::size_t length_ = 0;  // all the bytes taken, ESC included
  bool string_ = false;
};

}  // namespace orv::platform
