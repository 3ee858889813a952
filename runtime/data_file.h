// Byte access to the one open radio data file. Positions are 1-based
// (position 1 is the first byte of the file).
//
// A run changes its own copy of the file's bytes; the file itself is written
// only by a commit, at the moments someone could look at it (before the
// console shows anything or waits, before a completion line, at the end): one
// write from the first changed byte to the last, then a sync. When the medium
// refuses that write or its sync, what reached the file is put back, so the
// file is as it was before the commit. After every reply the copy is read
// anew, so a change another program made meanwhile is seen and never written
// over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/byte_store.h"

namespace orv {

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

// An allocator whose vectors grow without zeroing the new bytes first: the
// copy grows only to be read into at once (and lengthening asks for zeros).
// On the largest files the zeroing was a thirtieth of a run's instructions.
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

// For tests that follow, in order, every byte a converter reads and writes.
class ByteWatch {
 public:
  virtual ~ByteWatch() = default;
  virtual void Read(std::int64_t position) = 0;
  virtual void Wrote(std::int64_t position, int value) = 0;
};

// The data file of a run: closed, or open on one store with the run's copy.
class RadioDataFile {
 public:
  explicit RadioDataFile(ByteStoreOpener opener = OpenDiskStore) : opener_(std::move(opener)) {}
  RadioDataFile(const RadioDataFile&) = delete;
  RadioDataFile& operator=(const RadioDataFile&) = delete;
  ~RadioDataFile() { CloseWithoutReport(); }

  void Open(const std::string& name);
  bool IsOpen() const { return store_ != nullptr; }

  // The byte at position as the run sees it (0 past the end; such a read
  // never lengthens the file).
  int ReadByte(std::int64_t position) {
    const std::uint64_t offset = static_cast<std::uint64_t>(position - 1);
    if (offset < read_end_) return bytes_[offset];
    return ReadSlow(position);
  }

  // Changes the run's copy; past the end the copy is lengthened, the gap 0.
  // A file whose writes are all refused fails here, at the first write.
  void WriteByte(std::int64_t position, int value) {
    const std::uint64_t offset = static_cast<std::uint64_t>(position - 1);
    if (offset >= write_end_ || static_cast<unsigned>(value) > 255u) return WriteSlow(position, value);
    bytes_[offset] = static_cast<std::uint8_t>(value);
  }

  // The file's length in bytes, with this run's writes.
  std::int64_t Size();

  // The run's copy of an entry's bytes, from first_position to last_position
  // (see entry_access.h, the one way a converter reaches them): read from the
  // file as far as it reaches, 0 past its end. A position below 1 fails here,
  // as the entry's first read would.
  std::uint8_t* EntryCopy(std::int64_t first_position, std::int64_t last_position) {
    const std::uint64_t first = static_cast<std::uint64_t>(first_position - 1);
    const std::uint64_t last = static_cast<std::uint64_t>(last_position - 1);
    if (first < entry_end_ && last < entry_end_) [[likely]] return bytes_.data() + first;
    return EntryCopySlow(first_position, last_position);
  }
  // Whether the writes of an entry that ends at last_position must be
  // checked one by one (a watched or refused file, or an entry past the
  // file's own bytes, whose writes lengthen it), and where those bytes end.
  bool EntryWritesChecked(std::int64_t last_position) const { return last_position > unchecked_entry_end_; }
  bool Watched() const { return watch_ != nullptr; }
  std::int64_t LoadedEnd() const { return static_cast<std::int64_t>(loaded_); }
  // An entry's write that must be checked: a value no byte holds, a refused
  // file (both throw), or a watched one (noted).
  void CheckEntryWrite(std::int64_t position, int value);
  void NoteEntryRead(std::int64_t position) {
    if (watch_ != nullptr) watch_->Read(position);
  }
  // The entry wrote; past the file's end from `lowest` to `highest` (none
  // when lowest > highest), which lengthens the copy.
  void EntryWritten(std::int64_t lowest, std::int64_t highest) {
    changed_ = true;
    if (lowest <= highest) [[unlikely]] Lengthen(lowest, highest);
  }

  // The console's moments (set up by Run). Before the screen changes: the
  // copy's changes are committed, unless a stop was asked for meanwhile
  // (then they are dropped and the stop takes effect).
  void Commit();
  // Before a failure or break report: the changes are committed (dropped when
  // a stop was asked for; it is not taken here). A failure to commit them is
  // thrown.
  void CommitBeforeReport();
  // After a reply: the copy is read anew from the file.
  void Reread();

  // Before a DAT completion line: the changes committed (on the medium) and
  // the name checked to be still the file's own. From here a stop waits until
  // the run is over.
  void SaveToMedium();
  // Saves (when anything was written) and closes; a close failing after the
  // save says that the changes had reached the medium.
  void Close();
  // Closes after a report or a stop, reporting nothing: what the run changed
  // before a failure in the file itself is committed where it can be.
  void CloseWithoutReport();
  // Lets the file go when the screen has failed: the changes not yet
  // committed are dropped.
  void DropChangesAndClose();

  // Follows every byte read and written (for tests; it takes the slow path).
  void Watch(ByteWatch* watch) {
    watch_ = watch;
    SetFastBounds();
  }

 private:
  struct Span {
    std::size_t first;
    std::size_t end;
  };

  bool HasChanges() const { return changed_; }
  int ReadSlow(std::int64_t position);
  void WriteSlow(std::int64_t position, int value);
  ByteStore& Store();
  void Load(std::size_t end);
  bool ReadMore(std::size_t end);
  std::uint8_t* EntryCopySlow(std::int64_t first_position, std::int64_t last_position);
  void Lengthen(std::int64_t lowest, std::int64_t highest);
  std::uint8_t* CopyAt(std::size_t offset) { return bytes_.data() + offset; }
  void KeepBase();
  void SetFastBounds();
  std::optional<Span> ChangedSpan() const;
  void WriteChanges();
  [[noreturn]] void PutBack(const Span& span, std::size_t taken, StoreError error, bool after_sync);
  [[noreturn]] void FailReading(StoreError error);
  std::string LeftAsItWas() const;
  std::string Aside(std::string_view what) const;
  void DropChanges();
  void ForgetChanges();
  void TakeStop();
  void ClearCopy();
  StoreError LetGo(bool touch);

  ByteStoreOpener opener_;
  std::unique_ptr<ByteStore> store_;
  std::string name_;  // as opened, for the error stream
  StoreError refusal_ = StoreError::kNone;
  ByteWatch* watch_ = nullptr;

  // The run's copy: [0, size_) the file as this run sees it, then (while an
  // entry reaches past the end) zeros that are no part of it.
  CopyBytes bytes_;
  std::size_t size_ = 0;
  std::size_t loaded_ = 0;  // the copy's first bytes that the file holds too
  // What the file holds over [0, loaded_), kept at the first entry or write
  // after a commit: it finds the changes and puts the file back after a
  // refused write.
  std::vector<std::uint8_t> base_;
  bool base_kept_ = false;
  bool changed_ = false;          // written since the last commit
  // The last position an entry may reach whose writes need no checks (0 for a
  // watched or refused file: all are checked).
  std::int64_t unchecked_entry_end_ = 0;
  std::size_t read_end_ = 0;      // reads below this take the fast path
  std::size_t write_end_ = 0;     // writes below this take the fast path (none past what the file holds)
  std::size_t entry_end_ = 0;     // entries below this take the fast path
  std::int64_t disk_length_ = 0;  // the file's length on the medium
  // The first byte written past what the file holds, since the last commit.
  std::size_t lengthened_from_ = std::numeric_limits<std::size_t>::max();
  int commits_written_ = 0;     // commits that reached the file since it was opened
  bool touch_pending_ = false;  // writes were asked for that changed nothing
  bool unchecked_ = false;      // written or touched since the name was last checked
  bool saving_ = false;         // the final save has begun: no stop is taken
  bool failed_ = false;         // the medium failed: the run is ending
};

}  // namespace orv
