#include "runtime/data_file.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <optional>

#include "platform/disk_file.h"
#include "platform/signals.h"
#include "platform/terminal_text.h"
#include "runtime/failure.h"

namespace orv {
namespace {

using platform::DiskError;

// The first bytes read at the open and after every reply: further than any
// layout reaches. Beyond it the copy grows on demand.
constexpr std::size_t kWindow = 64 * 1024;
constexpr std::size_t kGrowth = 4 * 1024;

std::string_view FailureText(DiskError error) {
  switch (error) {
    case DiskError::kBadName: return kBadFileName;
    case DiskError::kNotWritable:
    case DiskError::kNameLost: return kPathFileAccessError;
    case DiskError::kLockedByOther: return kPermissionDenied;
    case DiskError::kMediumFull: return kDiskFull;
    case DiskError::kTooManyFiles: return kTooManyFiles;
    case DiskError::kDeviceIo:
    case DiskError::kNone: break;
  }
  return kDeviceIoError;
}

[[noreturn]] void FailFor(DiskError error, FailurePlace where) { Fail(FailureText(error), where); }

// Lets a store go when no report can follow any more (the run has ended
// through its report or a stop, or the screen is lost): a sync or close that
// fails now can neither be shown nor mended, and the bytes written are the
// system's to bring to the medium.
void CloseQuietly(ByteStore& store, bool sync, bool touch) {
  [[maybe_unused]] const StoreError synced = sync ? store.Sync() : StoreError::kNone;
  if (touch) store.TouchModified();
  [[maybe_unused]] const StoreError closed = store.Close();
}

}  // namespace

std::unique_ptr<ByteStore> OpenDiskStore(const std::string& name) {
  platform::DiskFile::Opened opened = platform::DiskFile::Open(name);
  if (!opened.file) FailFor(opened.error, place::kDataFileOpen);
  return std::move(opened.file);
}

ByteStore& RadioDataFile::Store() {
  // Every converter opens the file before it reads or writes.
  assert(store_ != nullptr);
  return *store_;
}

void RadioDataFile::ClearCopy() {
  bytes_.clear();
  base_.clear();
  base_kept_ = false;
  loaded_ = 0;
  ForgetHeld();
  entry_first_ = std::numeric_limits<std::size_t>::max();
  entry_last_ = 0;
  read_end_ = write_end_ = short_entry_end_ = 0;
  disk_length_ = 0;
}

void RadioDataFile::Open(const std::string& name) {
  Release();
  store_ = opener_(name);
  name_ = name;
  watching_ = store_->WatchesBytes();
  refusal_ = store_->WriteRefusal();
  unsynced_ = touch_pending_ = finishing_ = finished_ = failed_ = false;
  Load(kWindow);
}

// The copy becomes the file's first bytes (up to end) as they are now.
void RadioDataFile::Load(std::size_t end) {
  ByteStore& store = Store();
  StoreResult<std::int64_t> length = store.Length();
  if (length.error != StoreError::kNone) FailFor(length.error, place::kDataFileRead);
  ClearCopy();
  disk_length_ = length.value;
  const std::size_t wanted =
      static_cast<std::size_t>(std::min<std::int64_t>(disk_length_, static_cast<std::int64_t>(end)));
  bytes_.resize(wanted);
  StoreResult<std::size_t> got = store.ReadAt(0, bytes_.data(), wanted);
  if (got.error != StoreError::kNone) FailFor(got.error, place::kDataFileRead);
  bytes_.resize(got.value);  // the file shrank meanwhile
  if (got.value < wanted) disk_length_ = static_cast<std::int64_t>(got.value);
  loaded_ = bytes_.size();
  SetFastBounds();
}

// Before the first byte a batch writes: what the file holds, kept beside the
// copy, to find the batch's changes and to put the file back after a refusal.
void RadioDataFile::KeepBase() {
  base_.resize(loaded_);
  if (loaded_ > 0) std::memcpy(base_.data(), bytes_.data(), loaded_);
  base_kept_ = true;
  SetFastBounds();
}

void RadioDataFile::SetFastBounds() {
  read_end_ = watching_ ? 0 : bytes_.size();
  write_end_ = watching_ || refusal_ != StoreError::kNone || failed_ || !base_kept_ || writing_through_
                   ? 0
                   : bytes_.size();
  short_entry_end_ = write_end_ >= kShortEntry ? write_end_ - kShortEntry + 1 : 0;
}

// Grows the copy to cover [0, end): from the file as far as it reaches, then
// (for writes) with zeros that lengthen it.
void RadioDataFile::Extend(std::size_t end) {
  const std::size_t loaded = loaded_;
  if (bytes_.size() == loaded && static_cast<std::int64_t>(loaded) < disk_length_) {
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(
        disk_length_, static_cast<std::int64_t>((end + kGrowth - 1) / kGrowth * kGrowth)));
    bytes_.resize(wanted);
    StoreResult<std::size_t> got = Store().ReadAt(static_cast<std::int64_t>(loaded), bytes_.data() + loaded,
                                                  wanted - loaded);
    if (got.error != StoreError::kNone) {
      bytes_.resize(loaded);  // nothing of the failed read is taken for the file's
      FailFor(got.error, place::kDataFileRead);
    }
    bytes_.resize(loaded + got.value);
    if (loaded + got.value < wanted) disk_length_ = static_cast<std::int64_t>(loaded + got.value);
    loaded_ = bytes_.size();
    if (base_kept_) base_.insert(base_.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(loaded), bytes_.end());
  }
  if (bytes_.size() < end && static_cast<std::int64_t>(bytes_.size()) >= disk_length_) {
    bytes_.resize(end, 0);  // lengthened by this run
  }
  SetFastBounds();
}

int RadioDataFile::ReadSlow(std::int64_t position) {
  ByteStore& store = Store();
  if (position < 1) Fail(kBadRecordNumber, place::kDataFileRead);
  const std::uint64_t offset = static_cast<std::uint64_t>(position - 1);
  if (watching_) store.NoteRead(static_cast<std::int64_t>(offset));
  if (offset >= bytes_.size()) {
    if (static_cast<std::int64_t>(offset) >= disk_length_) return 0;
    Extend(static_cast<std::size_t>(offset) + 1);
    if (offset >= bytes_.size()) return 0;
  }
  return bytes_[offset];
}

void RadioDataFile::WriteSlow(std::int64_t position, int value) {
  ByteStore& store = Store();
  if (position < 1) Fail(kBadRecordNumber, place::kDataFileWrite);
  if (value < 0 || value > 255) Fail(kIllegalFunctionCall, place::kDataFileWrite);
  if (refusal_ != StoreError::kNone) FailFor(refusal_, place::kDataFileWrite);
  if (failed_) Fail(kDeviceIoError, place::kDataFileWrite);
  const std::uint64_t offset = static_cast<std::uint64_t>(position - 1);
  if (watching_) store.NoteWrite(static_cast<std::int64_t>(offset), static_cast<std::uint8_t>(value));
  if (!base_kept_) KeepBase();
  if (offset >= bytes_.size()) Extend(static_cast<std::size_t>(offset) + 1);
  finished_ = false;
  Put(offset, static_cast<std::uint8_t>(value));
}

std::int64_t RadioDataFile::Size() {
  Store();
  return std::max(disk_length_, static_cast<std::int64_t>(bytes_.size()));
}

// A stop discards what is held: the file stays as it was before the batch.
void RadioDataFile::TakeStop() {
  switch (platform::TakeStopRequest()) {
    case platform::StopRequest::kNone: return;
    case platform::StopRequest::kInterrupt:
      DiscardHeld();
      throw BreakRequest{};
    case platform::StopRequest::kTerminate:
      DiscardHeld();
      Release();
      platform::DieOfHeldSignal();
  }
}

void RadioDataFile::DiscardHeld() {
  CloseEntry();
  // Anything held was written after the base was kept.
  assert(base_kept_ || !HoldsAny());
  if (HoldsAny() && loaded_ > 0) std::memcpy(bytes_.data(), base_.data(), loaded_);
  bytes_.resize(loaded_);  // what this run lengthened the file by goes too
  ForgetHeld();
  SetFastBounds();
}

void RadioDataFile::ForgetHeld() {
  held_.Clear();
  walked_ = 0;
  walked_first_ = std::numeric_limits<std::size_t>::max();
}

namespace {
// Thrown when the walk, going again, has come as far as it came before.
struct WalkedFarEnough {};
}  // namespace

void RadioDataFile::HoldEntry(std::size_t first, std::size_t last) {
  if (batch_walk_ == nullptr) {
    held_.Add(first, bytes_.data() + first, last - first + 1);
  } else if (!writing_through_) {
    WalkedEntry(first);
  } else {
    // The walk goes again: the entry is written now, in the parts a kept
    // entry is written in.
    ByteStore& store = Store();
    HeldEntries::InParts(first, last - first + 1, [&](std::size_t at, std::size_t length) {
      const StoreError refused = store.WriteAt(static_cast<std::int64_t>(at), bytes_.data() + at, length).error;
      if (refused != StoreError::kNone) {
        failed_ = true;
        SetFastBounds();
        FailFor(refused, place::kDataFileWrite);
      }
    });
    if (++walked_again_ == walk_ends_after_) throw WalkedFarEnough{};
  }
}

void RadioDataFile::RunBatch(const std::function<void()>& walk) {
  struct Walking {
    RadioDataFile& file;
    ~Walking() { file.batch_walk_ = nullptr; }
  } walking{*this};
  // Bytes held from before the batch go first: only the batch's own
  // entries can be walked again.
  if (HasHeld()) WriteHeld();
  batch_walk_ = &walk;
  walk_ends_after_ = std::numeric_limits<std::size_t>::max();
  cut_short_.clear();
  try {
    walk();
    WriteHeld();
  } catch (...) {
    // What the batch wrote before a failure reaches the file with the
    // report: written here, while the walk can still go again (as far as it
    // came: a failure need not come again).
    walk_ends_after_ = walked_;
    if (entry_first_ <= entry_last_) {
      cut_short_first_ = entry_first_;
      cut_short_.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(entry_first_),
                        bytes_.begin() + static_cast<std::ptrdiff_t>(entry_last_) + 1);
    }
    WriteHeldBeforeReport();
    throw;
  }
}

// The medium refused a batch run by RunBatch, and the file is as it was
// before it: the walk goes again from there, each entry written as it is
// done, so that the file ends as writing the entries as they came leaves it.
// No stop is taken meanwhile. After a failure of the walk itself it goes
// only as far as it came before (the failure need not come again), then the
// entry the failure cut short is written as it was left.
void RadioDataFile::WalkAgain() {
  if (loaded_ > 0) std::memcpy(bytes_.data(), base_.data(), loaded_);
  bytes_.resize(loaded_);
  ForgetHeld();
  entry_first_ = std::numeric_limits<std::size_t>::max();
  entry_last_ = 0;
  // The bytes asked for were counted by the walk before.
  struct Through {
    RadioDataFile& file;
    bool finishing;
    long byte_writes;
    ~Through() {
      file.writing_through_ = false;
      file.finishing_ = finishing;
      file.byte_writes_ = byte_writes;
      file.SetFastBounds();
    }
  } through{*this, finishing_, byte_writes_};
  writing_through_ = true;
  finishing_ = true;
  SetFastBounds();
  walked_again_ = 0;
  try {
    if (walk_ends_after_ > 0) (*batch_walk_)();
  } catch (const WalkedFarEnough&) {
    entry_first_ = std::numeric_limits<std::size_t>::max();
    entry_last_ = 0;
  } catch (...) {
    if (!failed_) CloseEntry();
    throw;
  }
  WriteCutShortThrough();
}

// After the walk has gone again as far as it came before its failure: the
// entry the failure cut short, as it left it.
void RadioDataFile::WriteCutShortThrough() {
  if (cut_short_.empty()) return;
  const std::size_t end = cut_short_first_ + cut_short_.size();
  if (bytes_.size() < end) bytes_.resize(end, 0);
  std::memcpy(bytes_.data() + cut_short_first_, cut_short_.data(), cut_short_.size());
  HoldEntry(cut_short_first_, end - 1);
}

namespace {

// Where two stretches of bytes first differ (or `end`), from `first` on;
// mostly whole blocks at a time, so that a long unchanged stretch costs little.
std::size_t FirstDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t first, std::size_t end) {
  constexpr std::size_t kBlock = 64;
  while (end - first >= kBlock && std::memcmp(a + first, b + first, kBlock) == 0) first += kBlock;
  while (first < end && a[first] == b[first]) ++first;
  return first;
}

// The same from the end: where the last difference ends (or `first`).
std::size_t LastDifferenceEnd(const std::uint8_t* a, const std::uint8_t* b, std::size_t first, std::size_t end) {
  constexpr std::size_t kBlock = 64;
  while (end - first >= kBlock && std::memcmp(a + end - kBlock, b + end - kBlock, kBlock) == 0) end -= kBlock;
  while (end > first && a[end - 1] == b[end - 1]) --end;
  return end;
}

}  // namespace

// Where the copy differs from what the file holds, from the first changed
// byte to the last (and to the end of what lengthens the file); nothing when
// the batch changed no byte. Only the held entries changed the copy, so the
// whole of it is compared.
std::optional<RadioDataFile::Range> RadioDataFile::ChangedSpan() const {
  const std::uint8_t* now = bytes_.data();
  const std::uint8_t* was = base_.data();
  std::size_t first = FirstDifference(now, was, 0, loaded_);
  std::size_t end = LastDifferenceEnd(now, was, first, loaded_);
  if (bytes_.size() > loaded_) {
    // What lengthens the file starts where the batch's first entry past the
    // end does; the gap before it reads as 0 once written past.
    if (first >= end) first = std::max(std::min(held_.FirstOffset(), walked_first_), loaded_);
    end = bytes_.size();
  }
  if (first >= end) return std::nullopt;
  return Range{first, end};
}

void RadioDataFile::WriteHeld() {
  if (!store_ || !HasHeld()) return;
  if (!finishing_ && platform::StopAsked()) TakeStop();
  WriteHeldNow();
}

void RadioDataFile::WriteHeldBeforeReport() {
  if (!store_ || !HasHeld()) return;
  WriteHeldNow();
}

void RadioDataFile::WriteHeldNow() {
  CloseEntry();
  if (!HoldsAny()) return;
  finished_ = false;
  if (failed_) {
    DiscardHeld();
    return;
  }
  ByteStore& store = Store();
  const std::optional<Range> span = ChangedSpan();
  if (!span) {
    touch_pending_ = true;  // written back as it was: still a write
  } else {
    // Room first, so that a full medium is found before any byte is written;
    // the reservation leaves the length alone. Then the batch in one write,
    // the bytes between its changes as the file holds them: the file is as
    // it was until that write, and wholly converted by it.
    const bool lengthens = static_cast<std::int64_t>(bytes_.size()) > disk_length_;
    StoreError refused = lengthens ? store.Reserve(static_cast<std::int64_t>(bytes_.size())) : StoreError::kNone;
    std::size_t taken = 0;
    if (refused == StoreError::kNone) {
      StoreResult<std::size_t> wrote = store.WriteAt(static_cast<std::int64_t>(span->first),
                                                     bytes_.data() + span->first, span->end - span->first);
      refused = wrote.error;
      taken = wrote.value;
    }
    unsynced_ = true;
    if (refused != StoreError::kNone) ReplayHeld(*span, taken);
  }
  disk_length_ = std::max(disk_length_, static_cast<std::int64_t>(bytes_.size()));
  // The file now holds the whole copy; the next batch keeps its base anew.
  loaded_ = bytes_.size();
  base_kept_ = false;
  ForgetHeld();
  SetFastBounds();
}

// The medium refused the batch's write: what it took is put back (and what
// lengthened the file cut off), then the entries are written again one by
// one in their order, so that the file ends as writing them as they came
// would have left it: every entry before the one refused, none after (of
// that one, what the medium took stays written, as a byte written before a
// failure does). Throws the failure of that entry; when every entry is taken
// one by one, the run goes on.
void RadioDataFile::ReplayHeld(const Range& span, std::size_t taken) {
  ByteStore& store = Store();
  const std::size_t put_back_end = std::min(span.first + taken, loaded_);
  if (span.first < put_back_end) {
    StoreResult<std::size_t> wrote = store.WriteAt(static_cast<std::int64_t>(span.first),
                                                   base_.data() + span.first, put_back_end - span.first);
    if (wrote.error != StoreError::kNone) FailPuttingBack(wrote.error);
  }
  // Also when the write took nothing: the room reserved past the end goes.
  if (static_cast<std::int64_t>(bytes_.size()) > disk_length_) {
    StoreError cut = store.Truncate(disk_length_);
    if (cut != StoreError::kNone) FailPuttingBack(cut);
  }
  if (batch_walk_ != nullptr) return WalkAgain();
  StoreError refused = StoreError::kNone;
  const bool all_taken = held_.Replay(
      [&](std::size_t offset, const std::uint8_t* bytes, std::size_t length) {
        refused = store.WriteAt(static_cast<std::int64_t>(offset), bytes, length).error;
        return refused == StoreError::kNone;
      });
  if (!all_taken) {
    failed_ = true;
    ForgetHeld();
    SetFastBounds();
    FailFor(refused, place::kDataFileWrite);
  }
}

// What a refused write left in the file could not be taken out: the entries
// after the refused one may be in it. The report names this failure, and the
// error stream says what it means for the file.
void RadioDataFile::FailPuttingBack(StoreError error) {
  failed_ = true;
  ForgetHeld();
  SetFastBounds();
  Failure failure{std::string(FailureText(error)), place::kDataFilePutBack};
  failure.aside = platform::ShownForTerminal(name_) +
                  ": a refused write could not be undone: entries after the refused one may be in the file";
  throw failure;
}

void RadioDataFile::Reread() {
  if (!store_ || failed_) return;
  WriteHeldBeforeReport();
  Load(std::max(kWindow, loaded_));
}

void RadioDataFile::Finish() {
  if (!store_ || failed_) return;
  WriteHeld();  // a stop asked for before this point still discards the batch
  finishing_ = true;
  WriteHeldNow();
  ByteStore& store = Store();
  if (unsynced_) {
    StoreError error = store.Sync();
    if (error != StoreError::kNone) FailFor(error, place::kDataFileClose);
    unsynced_ = false;
  }
  if (touch_pending_) {
    store.TouchModified();
    touch_pending_ = false;
  }
  StoreError name = store.CheckName();
  if (name != StoreError::kNone) FailFor(name, place::kDataFileName);
  finished_ = true;
}

void RadioDataFile::Close() {
  if (!store_) return;
  if (HasHeld() || (!finished_ && (unsynced_ || touch_pending_))) Finish();
  std::unique_ptr<ByteStore> store = std::move(store_);
  ClearCopy();
  StoreError error = store->Close();
  if (error != StoreError::kNone) FailFor(error, place::kDataFileClose);
}

void RadioDataFile::Release() {
  if (!store_) return;
  try {
    WriteHeldBeforeReport();
  } catch (const Failure&) {
    // The run is ending through a report already.
  }
  std::unique_ptr<ByteStore> store = std::move(store_);
  ClearCopy();
  CloseQuietly(*store, unsynced_, touch_pending_);
}

void RadioDataFile::Abandon() {
  if (!store_) return;
  DiscardHeld();
  std::unique_ptr<ByteStore> store = std::move(store_);
  ClearCopy();
  CloseQuietly(*store, unsynced_, false);
}

}  // namespace orv
