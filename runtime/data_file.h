// Byte access to the one open radio data file. Positions are 1-based
// (position 1 is the first byte of the file).
//
// The run works on its own copy of the file's bytes: reads and writes touch
// the copy only, and the bytes written are held until the next moment anyone
// could look at the file (before the console shows anything or waits, and
// before the completion line), then reach the file together, in one write
// from the first changed byte to the last. After every reply the copy is read anew, so a
// change another program made meanwhile is seen and never written over.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/byte_store.h"
#include "platform/signals.h"
#include "runtime/held_entries.h"

namespace orv {

// An allocator whose vectors grow without zeroing the new bytes first: the
// copy grows only to be read into at once (and lengthening asks for zeros).
template <typename T>
struct GrowsUncleared : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = GrowsUncleared<U>;
  };
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};
using CopyBytes = std::vector<std::uint8_t, GrowsUncleared<std::uint8_t>>;

// Where the file's bytes live: the disk (OpenDiskStore) or memory
// (memory_store.h, for tests and previews).
using ByteStore = platform::ByteStore;
using StoreError = platform::DiskError;
template <typename T>
using StoreResult = platform::DiskResult<T>;

// Opens the store for a data file name; throws Failure when it cannot.
using ByteStoreOpener = std::function<std::unique_ptr<ByteStore>(const std::string& name)>;

// Opens a file on the disk, as the real program does.
std::unique_ptr<ByteStore> OpenDiskStore(const std::string& name);

// The data file of a run: closed, or open on one store with the run's copy.
class RadioDataFile {
 public:
  explicit RadioDataFile(ByteStoreOpener opener = OpenDiskStore) : opener_(std::move(opener)) {}
  RadioDataFile(const RadioDataFile&) = delete;
  RadioDataFile& operator=(const RadioDataFile&) = delete;
  // A file still open when the run is left is released (see Release).
  ~RadioDataFile() { Release(); }

  void Open(const std::string& name);
  bool IsOpen() const { return store_ != nullptr; }

  // The byte at position as the run sees it (0 past the end).
  int ReadByte(std::int64_t position) {
    const std::uint64_t offset = static_cast<std::uint64_t>(position - 1);
    if (offset < read_end_) return bytes_[offset];
    return ReadSlow(position);
  }

  // Changes the run's copy; past the end the file is lengthened, the gap 0.
  // A file whose writes are all refused fails here, at the first write.
  void WriteByte(std::int64_t position, int value) {
    const std::uint64_t offset = static_cast<std::uint64_t>(position - 1);
    if (offset >= write_end_ || static_cast<unsigned>(value) > 255u) return WriteSlow(position, value);
    Put(offset, static_cast<std::uint8_t>(value));
  }

  // The file's length in bytes, with this run's writes.
  std::int64_t Size();

  // The fast path of a whole entry (see entry_access.h): the run's copy from
  // first_position on, when every byte up to last_position may be read and
  // written there directly, as byte by byte would leave them (nothing
  // follows each byte, no write is refused, the entry lies inside the copy)
  // and the entry can be held in one step (a short entry, clear of the
  // copy's end). Null when it must go byte by byte.
  std::uint8_t* EntryInCopy(std::int64_t first_position, std::int64_t last_position) {
    const std::uint64_t first = static_cast<std::uint64_t>(first_position - 1);
    const std::uint64_t span = static_cast<std::uint64_t>(last_position - first_position);
    if (first >= short_entry_end_ || span >= kShortEntry) return nullptr;
    return bytes_.data() + first;
  }
  // Ends an entry of EntryInCopy, in which the converter made `writes` writes
  // straight in the copy, to the bytes of `mask` (bit i: first_position + i):
  // held as if they had come one by one, then as EntryDone.
  void EntryDoneInCopy(std::int64_t first_position, std::uint32_t mask, int writes) {
    if (mask != 0) [[likely]] {
      byte_writes_ += writes;
      const std::size_t first = static_cast<std::size_t>(first_position - 1);
      if (batch_walk_ != nullptr) [[likely]] {
        WalkedEntry(FirstWritten(first, mask));
      } else {
        HoldEntry(FirstWritten(first, mask), LastWritten(first, mask));
      }
    }
    if (*stop_asked_ != 0 && !finishing_) TakeStop();
  }
  // The same for an entry cut short by a failing write: its bytes so far are
  // the open entry, as byte by byte would have left them.
  void EntryOpenInCopy(std::int64_t first_position, std::uint32_t mask, int writes) {
    if (mask == 0) return;
    byte_writes_ += writes;
    const std::size_t first = static_cast<std::size_t>(first_position - 1);
    entry_first_ = std::min(entry_first_, FirstWritten(first, mask));
    entry_last_ = std::max(entry_last_, LastWritten(first, mask));
  }

  // Runs a batch: walk() converts every entry of the file, and is the same
  // walk each time it is called. Its entries are not kept one by one: should
  // the medium refuse the batch's write, the walk goes again from the file as
  // it was, each entry written as it is done (and, when the walk failed, only
  // as far as it came). The held bytes are written before this returns, or
  // before it throws (unless a stop discarded them).
  void RunBatch(const std::function<void()>& walk);

  // Converters call this after each entry (a code word with its flag byte, a
  // slot, a frequency field with its code byte) is wholly written: it is the
  // unit a failing medium is written in, and a stop asked for by a signal
  // takes effect here (discarding every byte still held).
  void EntryDone() {
    if (entry_first_ <= entry_last_) CloseEntry();
    if (*stop_asked_ != 0 && !finishing_) TakeStop();
  }

  // Before a completion line: the held bytes written, the file brought to the
  // medium, and its name checked to be still its own. From here a stop waits
  // until the run is over.
  void Finish();
  // Finishes (when anything was written) and closes.
  void Close();
  // Closes quietly after a failure or a stop: held bytes are written where
  // they can be, nothing is reported.
  void Release();
  // Lets the file go when the screen has failed: bytes not yet written (an
  // entry not yet done, writes held) are dropped, not written.
  void Abandon();

  // The console's moments (set up by Run). Before the screen changes: the
  // held bytes go to the file, unless a stop was asked for while they were
  // held (then they are discarded and the stop takes effect).
  void WriteHeld();
  // Before a failure or break report: the held bytes go to the file; no stop
  // is taken. A failure to write them is thrown.
  void WriteHeldBeforeReport();
  // After a reply: the copy is read anew from the file.
  void Reread();

  // Bytes the converters asked to write, changed or not (for tests).
  long ByteWrites() const { return byte_writes_; }

 private:
  struct Range {
    std::size_t first;
    std::size_t end;
  };

  static constexpr std::size_t kShortEntry = 16;
  // The first and last offset an entry of the copy wrote, from the offset of
  // its first byte and its mask.
  static std::size_t FirstWritten(std::size_t first, std::uint32_t mask) {
    return first + static_cast<std::size_t>(std::countr_zero(mask));
  }
  static std::size_t LastWritten(std::size_t first, std::uint32_t mask) {
    return first + static_cast<std::size_t>(31 - std::countl_zero(mask));
  }

  void Put(std::uint64_t offset, std::uint8_t value) {
    bytes_[offset] = value;
    if (offset < entry_first_) entry_first_ = offset;
    if (offset > entry_last_) entry_last_ = offset;
    ++byte_writes_;
  }
  int ReadSlow(std::int64_t position);
  void WriteSlow(std::int64_t position, int value);
  ByteStore& Store();
  void Load(std::size_t end);
  void KeepBase();
  void Extend(std::size_t end);
  void SetFastBounds();
  // The entry's bytes, as it leaves them, join the held ones.
  void CloseEntry() {
    if (entry_first_ > entry_last_) return;
    HoldEntry(entry_first_, entry_last_);
    entry_first_ = std::numeric_limits<std::size_t>::max();
    entry_last_ = 0;
  }
  void HoldEntry(std::size_t first, std::size_t last);
  // An entry of a batch run by RunBatch, its first written byte at `first`.
  void WalkedEntry(std::size_t first) {
    ++walked_;
    if (first < walked_first_) walked_first_ = first;
  }
  bool HoldsAny() const { return !held_.Empty() || walked_ > 0; }
  bool HasHeld() const { return HoldsAny() || entry_first_ <= entry_last_; }
  void WalkAgain();
  void WriteCutShortThrough();
  void ForgetHeld();
  void WriteHeldNow();
  std::optional<Range> ChangedSpan() const;
  void ReplayHeld(const Range& span, std::size_t taken);
  [[noreturn]] void FailPuttingBack(StoreError error);
  void DiscardHeld();
  void TakeStop();
  void ClearCopy();

  ByteStoreOpener opener_;
  std::unique_ptr<ByteStore> store_;
  std::string name_;  // as opened, for the error stream
  bool watching_ = false;
  StoreError refusal_ = StoreError::kNone;

  CopyBytes bytes_;                  // the run's copy of [0, bytes_.size())
  std::size_t loaded_ = 0;           // the copy's first bytes that the file holds too
  // What the file holds over [0, loaded_), as last read or written; kept only
  // from a batch's first write on (most reads of a file are never written).
  CopyBytes base_;
  bool base_kept_ = false;
  std::size_t read_end_ = 0;         // reads below this take the fast path
  std::size_t write_end_ = 0;        // writes below this take the fast path
  std::size_t short_entry_end_ = 0;  // short entries that begin below this may take EntryInCopy
  std::int64_t disk_length_ = 0;     // the file's length on the medium

  // The entry being written spans [entry_first_, entry_last_]; none when first > last.
  std::size_t entry_first_ = std::numeric_limits<std::size_t>::max();
  std::size_t entry_last_ = 0;
  // The entries written since the bytes last reached the file, in order:
  // enough to write them again one by one. Empty when nothing is held.
  HeldEntries held_;
  // A batch's walk while RunBatch runs it (then no entry is kept in held_):
  // whether an entry of it is held, and the lowest byte one wrote.
  const std::function<void()>* batch_walk_ = nullptr;
  std::size_t walked_ = 0;  // entries done since the bytes last reached the file
  std::size_t walked_first_ = std::numeric_limits<std::size_t>::max();
  // When the walk failed: how many entries it did, and the one it cut short
  // (from cut_short_first_, as it left it); the walk goes again only as far.
  std::size_t walk_ends_after_ = std::numeric_limits<std::size_t>::max();
  std::size_t cut_short_first_ = 0;
  std::vector<std::uint8_t> cut_short_;
  std::size_t walked_again_ = 0;  // entries written as the walk goes again
  bool writing_through_ = false;  // the walk goes again: each entry written as it is done

  long byte_writes_ = 0;
  bool unsynced_ = false;       // bytes reached the file since the last sync
  bool touch_pending_ = false;  // writes were asked for that changed nothing
  bool finishing_ = false;      // the final write has begun: no stop is taken
  bool finished_ = false;
  bool failed_ = false;         // a write failed: the run is ending
  const volatile int* stop_asked_ = platform::StopAskedFlag();
};

}  // namespace orv
