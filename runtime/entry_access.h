// One entry's bytes as a converter reads and writes them. Nearly always the
// whole entry lies in the run's copy and is read and written there directly,
// a few instructions a byte; otherwise (a file that refuses writes, a test
// that follows every byte, an entry of more than 16 bytes or one near or past
// the end of the copy) it goes byte by byte through the data file, whose
// checks and failures then apply to each byte in the converter's order. A
// converter writes its entry once, as a template over the two, and
// ConvertEntry chooses.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "runtime/data_file.h"
#include "runtime/entry_bytes.h"

namespace orv {

// The entry straight in the copy: every position the converter touches lies
// between the first and last position ConvertEntry was given.
class EntryInCopy {
 public:
  EntryInCopy(RadioDataFile& file, std::uint8_t* copy, std::int64_t first_position,
              std::int64_t last_position)
      : file_(file), copy_(copy), first_(first_position), last_(last_position) {}

  int Read(std::int64_t position) const {
    assert(position >= first_ && position <= last_);
    return copy_[position - first_];
  }
  void Write(std::int64_t position, int value) {
    assert(position >= first_ && position <= last_);
    // A value no byte holds fails as the byte-by-byte write does, after the
    // bytes before it in the entry.
    if (static_cast<unsigned>(value) > 255u) return WriteOutOfRange(position, value);
    copy_[position - first_] = static_cast<std::uint8_t>(value);
    mask_ |= 1u << (position - first_);
    ++writes_;
  }
  // Ends the entry (RadioDataFile::EntryDoneInCopy).
  void Done() { file_.EntryDoneInCopy(first_, mask_, writes_); }

 private:
  void WriteOutOfRange(std::int64_t position, int value) {
    file_.EntryOpenInCopy(first_, mask_, writes_);
    mask_ = 0;
    writes_ = 0;
    file_.WriteByte(position, value);
  }

  RadioDataFile& file_;
  std::uint8_t* copy_;
  std::int64_t first_;
  [[maybe_unused]] std::int64_t last_;  // for the checks of a debug build
  std::uint32_t mask_ = 0;              // bit i: the byte at first_ + i written
  int writes_ = 0;
};

// The entry byte by byte through the data file.
class EntryThroughFile {
 public:
  explicit EntryThroughFile(RadioDataFile& file) : file_(file) {}
  int Read(std::int64_t position) const { return file_.ReadByte(position); }
  void Write(std::int64_t position, int value) { file_.WriteByte(position, value); }

 private:
  RadioDataFile& file_;
};

// Runs convert(entry) on the entry whose positions lie from first_position to
// last_position, then ends the entry (RadioDataFile::EntryDone). Inline, so
// that inside the layout's loop the entry's positions and bytes stay in
// registers.
template <typename Convert>
inline void ConvertEntry(RadioDataFile& file, std::int64_t first_position,
                         std::int64_t last_position, Convert&& convert) {
  if (std::uint8_t* copy = file.EntryInCopy(first_position, last_position)) [[likely]] {
    EntryInCopy entry(file, copy, first_position, last_position);
    convert(entry);
    entry.Done();
  } else {
    EntryThroughFile entry(file);
    convert(entry);
    file.EntryDone();
  }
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
