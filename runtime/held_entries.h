// The entries a batch has written since its bytes last reached the file, in
// their order: enough to write them again one by one, each as it left its
// bytes, when the medium refuses the batch's single write. A batch of the
// largest layouts writes some 16,000 entries and the record is nearly never
// read, so it is kept small (a few pages of fresh memory would cost the run
// more than all of its entries' work):
//  - an entry written straight in the run's copy is kept as where it starts
//    and which of its next 16 bytes it wrote; its bytes are the copy's, as
//    the batch left them. The entries of a layout's loop, alike and evenly
//    spaced (or two kinds in turn, as a record's RX and TX fields), are kept
//    as one run of them;
//  - when an entry writes over bytes such an entry wrote, the bytes it found
//    there are kept, so that the earlier entry's bytes can be told;
//  - an entry written byte by byte is kept with its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "runtime/grows_uncleared.h"

namespace orv {

// The kShortEntry bytes from an entry's first as it found them, as a value
// (kept in registers while the entry is converted).
struct FoundBytes {
  std::uint64_t word[2];
};

static_assert(sizeof(FoundBytes) == 16);

class HeldEntries {
 public:
  // The longest entry kept by where it starts and which bytes it wrote.
  static constexpr std::size_t kShortEntry = 16;
  // The most bytes one entry kept with its bytes may hold (a longer one is
  // kept, and written again, in parts).
  static constexpr std::size_t kLongestPart = 0xFFFF;

  // A new batch over a copy of `size` bytes: nothing held.
  void Start(std::size_t size);
  // The copy has grown to `size` bytes.
  void Cover(std::size_t size);
  void Clear();
  bool Empty() const { return records_.empty() && open_.count == 0; }

  // An entry written in the copy, `first` the offset of its first byte: bit i
  // of `mask` stands for byte first + i written. `found` holds the
  // kShortEntry bytes from `first` as the entry found them, `left` as it left
  // them.
  void AddInCopy(std::size_t first, std::uint32_t mask, FoundBytes found) {
    const std::uint32_t over = MarkWritten(first, mask);
    if (over != 0) [[unlikely]] KeepWrittenOver(over >> (first % 8), found);
    const std::uint64_t key = Key(first, mask);
    if (key == next_key_) [[likely]] {
      // The run goes on: the key of the entry after this one.
      next_key_ += key_step_[open_.count++ % 2];
    } else {
      AddToRunSlow(first, mask);
    }
  }
  // An entry cut short in the copy, to go on byte by byte (and be kept with
  // its bytes): what it wrote over is kept.
  void BeforeBytesInCopy(std::size_t first, std::uint32_t mask, FoundBytes found);
  // Before a byte is written through the data file: what an entry in the copy
  // left there is kept.
  void BeforeByteWrite(std::size_t offset, std::uint8_t found) {
    if (offset / 8 < written_.size() && (written_[offset / 8] >> (offset % 8) & 1) != 0) {
      KeepFound(offset, found);
    }
  }
  // An entry with its bytes as it left them, from `first` on.
  void AddBytes(std::size_t first, const std::uint8_t* bytes, std::size_t length);

  // The lowest offset an entry wrote.
  std::size_t FirstOffset() const;

  // Writes one entry again: its bytes from the first it wrote to the last, as
  // the file holds them once it is written. False when the medium refuses.
  using WriteAgain = std::function<bool(std::size_t offset, const std::uint8_t* bytes, std::size_t length)>;
  // The entries one by one, in their order, until one is refused (then false).
  // `copy` is the copy as the batch left it (`size` bytes); `base` what the
  // file held before the batch (`base_size` bytes; beyond it the copy's bytes
  // start as zeros).
  bool Replay(const std::uint8_t* copy, std::size_t size, const std::uint8_t* base, std::size_t base_size,
              const WriteAgain& write);

 private:
  // Entries in the copy, alike and evenly spaced: entry i wrote mask[i % 2]
  // from its first byte, and entry i + 1 starts step[i % 2] bytes after it.
  struct Run {
    std::size_t first = 0;
    std::size_t count = 0;
    std::uint32_t mask[2] = {0, 0};
    std::ptrdiff_t step[2] = {0, 0};
  };

  enum class Kind : std::uint8_t { kRun, kBytes };
  struct Record {
    Kind kind;
    Run run;                 // kRun
    std::size_t offset = 0;  // kBytes: the first byte's offset
    std::size_t at = 0;      // and where the bytes lie in bytes_
    std::size_t length = 0;
  };
  // A byte an entry wrote over, as it found it: the entry's place in the
  // order (0 the batch's first), the byte's offset and value.
  struct Found {
    std::size_t entry;
    std::size_t offset;
    std::uint8_t value;
  };
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

  // Marks the entry's bytes as written by an entry in the copy; returns those
  // of them an earlier one had written (shifted by first % 8).
  std::uint32_t MarkWritten(std::size_t first, std::uint32_t mask) {
    std::uint8_t* at = written_.data() + first / 8;
    std::uint32_t word;
    std::memcpy(&word, at, 4);
    const std::uint32_t bits = mask << (first % 8);
    const std::uint32_t over = word & bits;
    word |= bits;
    std::memcpy(at, &word, 4);
    return over;
  }
  // An entry of the copy as one number: where it starts and what it wrote.
  static std::uint64_t Key(std::size_t first, std::uint32_t mask) {
    return static_cast<std::uint64_t>(first) << 16 | mask;
  }
  // Those bytes of `mask` (from `first`) that an entry in the copy wrote.
  std::uint32_t WrittenOf(std::size_t first, std::uint32_t mask) const {
    std::uint32_t word;
    std::memcpy(&word, written_.data() + first / 8, 4);
    return (word >> (first % 8)) & mask;
  }
  std::size_t NextEntry() const { return closed_entries_ + open_.count; }
  void AddToRunSlow(std::size_t first, std::uint32_t mask);
  // What the entry found from the first byte of `over` (bit i: the entry's
  // byte i) to the last, one entry's after another's.
  void KeepWrittenOver(std::uint32_t over, FoundBytes found) {
    if (over_end_ + kShortEntry > over_.size()) over_.resize(2 * over_.size() + 4096);
    std::uint8_t bytes[2 * kShortEntry] = {};
    std::memcpy(bytes, &found, kShortEntry);
    const int low = std::countr_zero(over) % static_cast<int>(kShortEntry);  // over has 16 bits
    std::memcpy(over_.data() + over_end_, bytes + low, kShortEntry);
    over_end_ += static_cast<std::size_t>(32 - std::countl_zero(over) - low);
  }
  void CloseRun();
  void KeepFound(std::size_t offset, std::uint8_t value) { found_.push_back({NextEntry(), offset, value}); }

  std::vector<Record> records_;
  std::size_t closed_entries_ = 0;     // the entries of records_
  std::vector<std::uint8_t> bytes_;    // the bytes of kBytes records
  std::vector<Found> found_;           // in the order of their entries
  // What entries of the copy found where they wrote over earlier ones', in
  // order (as KeepWrittenOver keeps them).
  std::vector<std::uint8_t, GrowsUncleared<std::uint8_t>> over_;
  std::size_t over_end_ = 0;

  std::vector<std::uint8_t> written_;  // a bit a byte of the copy: written by an entry in it
  Run open_;                           // the run being added to
  std::size_t last_first_ = 0;         // where its last entry starts
  // The Key of the run's next entry once the run's shape is known (kNoKey
  // before), and what the key grows by from an entry i to the next (i % 2).
  static constexpr std::uint64_t kNoKey = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t next_key_ = kNoKey;
  std::uint64_t key_step_[2] = {0, 0};
};

}  // namespace orv
