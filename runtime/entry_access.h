// How a converter reaches one entry's bytes: straight in the run's copy, a
// few instructions a byte. ConvertEntry finds the entry's bytes in the copy
// (read from the file as far as it reaches, 0 past its end), runs the
// converter's code on them, and tells the data file what the entry wrote.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>

#include "runtime/data_file.h"
#include "runtime/entry_bytes.h"

namespace orv {

// The entry in the copy: every position the converter touches lies between
// the first and last position ConvertEntry was given. Its state lives in
// registers while the layout's loop runs.
class EntryInCopy {
 public:
  EntryInCopy(RadioDataFile& file, std::int64_t first_position, std::int64_t last_position)
      : file_(file),
        copy_(file.EntryCopy(first_position, last_position)),
        first_(first_position),
        last_(last_position),
        watched_(file.Watched()),
        checked_(file.EntryWritesChecked(last_position)) {}

  int Read(std::int64_t position) const {
    assert(position >= first_ && position <= last_);
    if (watched_) [[unlikely]] file_.NoteEntryRead(position);
    return copy_[position - first_];
  }
  void Write(std::int64_t position, int value) {
    assert(position >= first_ && position <= last_);
    if (checked_ || static_cast<unsigned>(value) > 255u) [[unlikely]] return CheckedWrite(position, value);
    copy_[position - first_] = static_cast<std::uint8_t>(value);
    wrote_ = true;
  }
  void Done() {
    if (wrote_) file_.EntryWritten(past_lowest_, past_highest_);
  }

 private:
  // A value no byte holds, or a file that refuses writes, fails here, after
  // the entry's bytes before it; a write past the file's bytes lengthens it.
  void CheckedWrite(std::int64_t position, int value) {
    Done();  // what the entry wrote before stays, should the check throw
    file_.CheckEntryWrite(position, value);
    copy_[position - first_] = static_cast<std::uint8_t>(value);
    wrote_ = true;
    if (position > file_.LoadedEnd()) {
      past_lowest_ = std::min(past_lowest_, position);
      past_highest_ = std::max(past_highest_, position);
    }
  }

  RadioDataFile& file_;
  std::uint8_t* copy_;
  std::int64_t first_;
  [[maybe_unused]] std::int64_t last_;  // for the checks of a debug build
  bool watched_;
  bool checked_;
  bool wrote_ = false;
  std::int64_t past_lowest_ = std::numeric_limits<std::int64_t>::max();
  std::int64_t past_highest_ = 0;
};

// Runs convert(entry) on the entry whose positions lie from first_position to
// last_position. Inline, so that inside the layout's loop the entry's
// positions and bytes stay in registers.
template <typename Convert>
inline void ConvertEntry(RadioDataFile& file, std::int64_t first_position, std::int64_t last_position,
                         Convert&& convert) {
  EntryInCopy entry(file, first_position, last_position);
  convert(entry);
  entry.Done();
}

// The same for an entry described by its bytes: from the lowest position the
// converter reads to the highest.
template <typename Convert>
inline void ConvertEntry(RadioDataFile& file, const EntryBytes& bytes, Convert&& convert) {
  std::int64_t first = bytes.frequency[bytes.first_read];
  std::int64_t last = bytes.frequency[bytes.frequency_count - 1];
  if (bytes.mark != 0) {
    first = std::min(first, bytes.mark);
    last = std::max(last, bytes.mark);
  }
  ConvertEntry(file, first, last, convert);
}

}  // namespace orv
