#include "runtime/data_file.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/disk_file.h"
#include "platform/signals.h"
#include "platform/terminal_text.h"
#include "runtime/failure.h"

namespace orv {
namespace {

using platform::DiskError;

// The first bytes read at the open and after every reply: further than any
// layout reaches.
constexpr std::size_t kFirstRead = 64 * 1024;
// Beyond them the copy grows in steps of this: a run of neighbouring reads
// costs one read of the file, and a large file is never read whole.
constexpr std::size_t kReadStep = 4 * 1024;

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
  size_ = loaded_ = 0;
  ForgetChanges();
  read_end_ = write_end_ = entry_end_ = 0;
  disk_length_ = 0;
}

void RadioDataFile::Open(const std::string& name) {
  CloseWithoutReport();
  store_ = opener_(name);
  name_ = name;
  refusal_ = store_->WriteRefusal();
  commits_written_ = 0;
  touch_pending_ = unchecked_ = saving_ = failed_ = false;
  Load(kFirstRead);
}

// The copy becomes the file's first bytes (up to end) as they are now.
void RadioDataFile::Load(std::size_t end) {
  ByteStore& store = Store();
  StoreResult<std::int64_t> length = store.Length();
  if (length.error != StoreError::kNone) FailFor(length.error, place::kDataFileRead);
  // The copy's room is kept: after a reply the file is read over it, not
  // into room cleared first.
  base_.clear();
  size_ = loaded_ = 0;
  ForgetChanges();
  disk_length_ = length.value;
  const std::size_t wanted =
      static_cast<std::size_t>(std::min<std::int64_t>(disk_length_, static_cast<std::int64_t>(end)));
  bytes_.resize(wanted);
  StoreResult<std::size_t> got = store.ReadAt(0, CopyAt(0), wanted);
  if (got.error != StoreError::kNone) FailFor(got.error, place::kDataFileRead);
  bytes_.resize(got.value);  // the file shrank meanwhile
  if (got.value < wanted) disk_length_ = static_cast<std::int64_t>(got.value);
  size_ = loaded_ = bytes_.size();
  SetFastBounds();
}

void RadioDataFile::SetFastBounds() {
  const bool checked = watch_ != nullptr || refusal_ != StoreError::kNone || failed_;
  read_end_ = watch_ != nullptr ? 0 : size_;
  write_end_ = checked || !base_kept_ ? 0 : loaded_;
  unchecked_entry_end_ = checked ? 0 : static_cast<std::int64_t>(loaded_);
  entry_end_ = base_kept_ ? bytes_.size() : 0;
}

// Before the first write after a commit: what the file holds, beside the copy.
void RadioDataFile::KeepBase() {
  base_.assign(CopyAt(0), CopyAt(loaded_));
  base_kept_ = true;
  SetFastBounds();
}

// Reads the file on into the copy, to cover [0, end) as far as the file
// reaches; false when it does not reach so far. Only bytes the file holds
// come in: nothing read here lengthens anything.
bool RadioDataFile::ReadMore(std::size_t end) {
  const std::size_t loaded = loaded_;
  // Only a copy that holds the whole file is lengthened or padded: below its
  // end, the copy is the file's.
  if (static_cast<std::int64_t>(loaded) < disk_length_ && end > loaded) {
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(
        disk_length_, static_cast<std::int64_t>((end + kReadStep - 1) / kReadStep * kReadStep)));
    bytes_.resize(wanted);
    StoreResult<std::size_t> got = Store().ReadAt(static_cast<std::int64_t>(loaded), CopyAt(loaded),
                                                  wanted - loaded);
    if (got.error != StoreError::kNone) {
      bytes_.resize(loaded);  // nothing of the failed read is taken for the file's
      FailSurroundings(got.error, true);
    }
    bytes_.resize(loaded + got.value);
    if (loaded + got.value < wanted) disk_length_ = static_cast<std::int64_t>(loaded + got.value);
    size_ = loaded_ = bytes_.size();
    if (base_kept_) base_.insert(base_.end(), CopyAt(loaded), CopyAt(loaded_));
    SetFastBounds();
  }
  return size_ >= end;
}

std::uint8_t* RadioDataFile::EntryCopySlow(std::int64_t first_position, std::int64_t last_position) {
  Store();
  if (first_position < 1) Fail(kBadRecordNumber, place::kDataFileRead);
  if (!base_kept_) KeepBase();
  const std::size_t end = static_cast<std::size_t>(last_position);
  ReadMore(end);
  if (bytes_.size() < end) bytes_.resize(end, 0);  // past the end: zeros, no part of the file yet
  SetFastBounds();
  return bytes_.data() + (first_position - 1);
}

void RadioDataFile::Lengthen(std::int64_t lowest, std::int64_t highest) {
  size_ = std::max(size_, static_cast<std::size_t>(highest));
  lengthened_from_ = std::min(lengthened_from_, static_cast<std::size_t>(lowest - 1));
  SetFastBounds();
}

void RadioDataFile::CheckEntryWrite(std::int64_t position, int value) {
  if (value < 0 || value > 255) Fail(kIllegalFunctionCall, place::kDataFileWrite);
  if (refusal_ != StoreError::kNone) FailFor(refusal_, place::kDataFileWrite);
  if (failed_) Fail(kDeviceIoError, place::kDataFileWrite);
  if (watch_ != nullptr) watch_->Wrote(position, value);
}

int RadioDataFile::ReadSlow(std::int64_t position) {
  Store();
  if (position < 1) Fail(kBadRecordNumber, place::kDataFileRead);
  if (watch_ != nullptr) watch_->Read(position);
  const std::size_t offset = static_cast<std::size_t>(position - 1);
  if (offset >= size_ && !ReadMore(offset + 1)) return 0;
  return bytes_[offset];
}

void RadioDataFile::WriteSlow(std::int64_t position, int value) {
  Store();
  if (position < 1) Fail(kBadRecordNumber, place::kDataFileWrite);
  if (value < 0 || value > 255) Fail(kIllegalFunctionCall, place::kDataFileWrite);
  if (refusal_ != StoreError::kNone) FailFor(refusal_, place::kDataFileWrite);
  if (failed_) Fail(kDeviceIoError, place::kDataFileWrite);
  if (watch_ != nullptr) watch_->Wrote(position, value);
  const std::size_t offset = static_cast<std::size_t>(position - 1);
  if (!base_kept_) KeepBase();
  if (offset >= loaded_) ReadMore(offset + 1);
  if (offset >= loaded_) {
    if (offset >= bytes_.size()) bytes_.resize(offset + 1, 0);  // lengthened by this run, the gap 0
    size_ = std::max(size_, offset + 1);
    lengthened_from_ = std::min(lengthened_from_, offset);
    SetFastBounds();
  }
  bytes_[offset] = static_cast<std::uint8_t>(value);
  changed_ = true;
}

std::int64_t RadioDataFile::Size() {
  Store();
  return std::max(disk_length_, static_cast<std::int64_t>(size_));
}

// A stop drops the changes: the file stays as it was at the last commit.
void RadioDataFile::TakeStop() {
  switch (platform::TakeStopRequest()) {
    case platform::StopRequest::kNone: return;
    case platform::StopRequest::kInterrupt:
      DropChanges();
      throw BreakRequest{};
    case platform::StopRequest::kTerminate:
      DropChanges();
      CloseWithoutReport();
      platform::DieOfHeldSignal();
  }
}

void RadioDataFile::ForgetChanges() {
  base_kept_ = changed_ = false;
  lengthened_from_ = std::numeric_limits<std::size_t>::max();
}

// The copy back to what the file holds (what lengthened it goes too).
void RadioDataFile::DropChanges() {
  if (HasChanges() && loaded_ > 0) std::memcpy(CopyAt(0), base_.data(), loaded_);
  bytes_.resize(loaded_);  // what lengthened the copy, and its zeros past the end, go too
  size_ = loaded_;
  ForgetChanges();
  SetFastBounds();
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
// the writes changed no byte.
std::optional<RadioDataFile::Span> RadioDataFile::ChangedSpan() const {
  const std::uint8_t* now = bytes_.data();
  const std::uint8_t* was = base_.data();
  std::size_t first = FirstDifference(now, was, 0, loaded_);
  std::size_t end = LastDifferenceEnd(now, was, first, loaded_);
  if (size_ > loaded_) {
    // What lengthens the file starts at the first byte written past its
    // end; the gap before that reads as 0 once written past.
    if (first >= end) first = lengthened_from_;
    end = size_;
  }
  if (first >= end) return std::nullopt;
  return Span{first, end};
}

void RadioDataFile::Commit() {
  if (!store_ || !HasChanges()) return;
  if (!saving_ && platform::StopAsked()) TakeStop();
  WriteChanges();
}

void RadioDataFile::CommitBeforeReport() {
  if (!store_ || !HasChanges()) return;
  WriteChanges();
}

// Room first, so that a full medium is found before any byte is written (the
// reservation leaves the length alone); then the changes in one write, the
// bytes between them as the file holds them, and the sync.
void RadioDataFile::WriteChanges() {
  if (failed_) return DropChanges();
  const std::optional<Span> span = ChangedSpan();
  if (!span) {
    touch_pending_ = unchecked_ = true;  // written back as it was: still a write
  } else {
    ByteStore& store = Store();
    const bool lengthens = static_cast<std::int64_t>(size_) > disk_length_;
    StoreError refused = lengthens ? store.Reserve(static_cast<std::int64_t>(size_)) : StoreError::kNone;
    std::size_t taken = 0;
    if (refused == StoreError::kNone) {
      StoreResult<std::size_t> wrote = store.WriteAt(static_cast<std::int64_t>(span->first),
                                                     CopyAt(span->first), span->end - span->first);
      refused = wrote.error;
      taken = wrote.value;
    }
    if (refused != StoreError::kNone) PutBack(*span, taken, refused, false);
    refused = store.Sync();
    if (refused != StoreError::kNone) PutBack(*span, span->end - span->first, refused, true);
    ++commits_written_;
    unchecked_ = true;
    disk_length_ = std::max(disk_length_, static_cast<std::int64_t>(size_));
    loaded_ = size_;
  }
  bytes_.resize(size_);  // the zeros an entry past the end brought in go
  // The file now holds the whole copy; the next write keeps its base anew.
  ForgetChanges();
  SetFastBounds();
}

// What the file held before the commit, said in the user's words.
std::string RadioDataFile::LeftAsItWas() const {
  return commits_written_ == 0 ? "as it was before the conversion"
                               : "as it was before this entry (the entries accepted before it stay)";
}

// The medium refused the commit's write (after taking `taken` bytes of it)
// or its sync: what it took is put back, what lengthened the file cut off
// (also the room reserved for it), and that synced. The report names the
// refusal; the error stream says what the file holds.
void RadioDataFile::PutBack(const Span& span, std::size_t taken, StoreError error, bool after_sync) {
  ByteStore& store = Store();
  const std::size_t put_back_end = std::min(span.first + taken, loaded_);
  StoreError undo = StoreError::kNone;
  if (span.first < put_back_end) {
    undo = store.WriteAt(static_cast<std::int64_t>(span.first), base_.data() + span.first,
                         put_back_end - span.first).error;
  }
  const bool lengthens = static_cast<std::int64_t>(size_) > disk_length_;
  if (undo == StoreError::kNone && lengthens) undo = store.Truncate(disk_length_);
  if (undo == StoreError::kNone && (taken > 0 || lengthens)) undo = store.Sync();
  const std::string name = platform::ShownForTerminal(name_);
  const std::string left = LeftAsItWas();
  failed_ = true;
  DropChanges();
  if (undo != StoreError::kNone) {
    Failure failure{std::string(FailureText(undo)), place::kDataFilePutBack};
    failure.aside = name + ": a refused write could not be taken back: part of " +
                    (commits_written_ == 0 ? "the conversion" : "this entry") + " may be in the file";
    throw failure;
  }
  Failure failure{std::string(FailureText(error)), after_sync ? place::kDataFileClose : place::kDataFileWrite};
  failure.aside = name + ": the file was left " + left;
  throw failure;
}

// A failure of the medium during the walk: the changes are dropped, and the
// file (not yet written by them) is as it was.
void RadioDataFile::FailSurroundings(StoreError error, bool at_read) {
  const bool had_changes = HasChanges();
  const std::string left = LeftAsItWas();
  DropChanges();
  Failure failure{std::string(FailureText(error)), at_read ? place::kDataFileRead : place::kDataFileWrite};
  if (had_changes) failure.aside = platform::ShownForTerminal(name_) + ": the file was left " + left;
  throw failure;
}

void RadioDataFile::Reread() {
  if (!store_ || failed_) return;
  CommitBeforeReport();
  Load(std::max(kFirstRead, loaded_));
}

void RadioDataFile::SaveToMedium() {
  if (!store_ || failed_) return;
  Commit();  // a stop asked for before this point still drops the changes
  saving_ = true;
  CommitBeforeReport();
  ByteStore& store = Store();
  if (touch_pending_) {
    store.TouchModified();
    touch_pending_ = false;
  }
  StoreError name = store.CheckName();
  if (name != StoreError::kNone) FailFor(name, place::kDataFileName);
  unchecked_ = false;
}

void RadioDataFile::Close() {
  if (!store_) return;
  if (HasChanges() || unchecked_) SaveToMedium();
  const bool saved = commits_written_ > 0;
  std::unique_ptr<ByteStore> store = std::move(store_);
  ClearCopy();
  StoreError error = store->Close();
  if (error == StoreError::kNone) return;
  Failure failure{std::string(FailureText(error)), place::kDataFileClose};
  if (saved) failure.aside = platform::ShownForTerminal(name_) + ": the changes had already reached the medium";
  throw failure;
}

// Lets the store go when no report can follow any more (the run has ended
// through its report or a stop, or the screen is lost): a close that fails
// now can neither be shown nor mended.
void RadioDataFile::LetGo(bool touch) {
  std::unique_ptr<ByteStore> store = std::move(store_);
  ClearCopy();
  if (touch) store->TouchModified();
  [[maybe_unused]] const StoreError closed = store->Close();
}

void RadioDataFile::CloseWithoutReport() {
  if (!store_) return;
  try {
    CommitBeforeReport();
  } catch (const Failure&) {
    // The run is ending through a report already.
  }
  LetGo(touch_pending_);
}

void RadioDataFile::DropChangesAndClose() {
  if (!store_) return;
  DropChanges();
  LetGo(false);
}

}  // namespace orv
