#include "runtime/data_file.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/disk_file.h"
#include "platform/signals.h"
#include "runtime/failure.h"

namespace orv {
namespace {

// The first bytes read at the open and after every reply: further than any
// layout reaches.
constexpr std::size_t kFirstRead = 64 * 1024;
// Beyond them the copy grows in steps of this: a run of neighbouring reads
// costs one read of the file, and a large file is never read whole.
constexpr std::size_t kReadStep = 4 * 1024;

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
      FailReading(got.error);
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
  CheckEntryWrite(position, value);
  const std::size_t offset = static_cast<std::size_t>(position - 1);
  if (!base_kept_) KeepBase();
  if (offset >= loaded_) ReadMore(offset + 1);
  if (offset >= loaded_) {
    if (offset >= bytes_.size()) bytes_.resize(offset + 1, 0);  // lengthened by this run, the gap 0
    Lengthen(position, position);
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

// A read of the medium failing during the walk: the changes are dropped, and
// the file (not yet written by them) is as it was.
void RadioDataFile::FailReading(StoreError error) {
  const bool had_changes = HasChanges();
  const std::string left = LeftAsItWas();
  DropChanges();
  Failure failure{std::string(FailureText(error)), place::kDataFileRead};
  if (had_changes) failure.aside = Aside(left);
  throw failure;
}

void RadioDataFile::Reread() {
  if (!store_ || failed_) return;
  CommitBeforeReport();
  Load(std::max(kFirstRead, loaded_));
}

void RadioDataFile::SaveToMedium() {
  if (!store_ || failed_) return;
  // A stop asked for before this point drops the changes (if any), and no
  // completion line follows.
  if (!saving_ && platform::StopAsked()) TakeStop();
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
  const StoreError error = LetGo(false);
  if (error == StoreError::kNone) return;
  Failure failure{std::string(FailureText(error)), place::kDataFileClose};
  if (saved) failure.aside = Aside("the changes had already reached the medium");
  throw failure;
}

// Lets the store go, and says how its close went: Close reports a failing
// close; the callers that let it go when no report can follow any more (the
// run has ended through its report or a stop, or the screen is lost) drop it.
StoreError RadioDataFile::LetGo(bool touch) {
  std::unique_ptr<ByteStore> store = std::move(store_);
  ClearCopy();
  if (touch) store->TouchModified();
  return store->Close();
}

void RadioDataFile::CloseWithoutReport() {
  if (!store_) return;
  try {
    CommitBeforeReport();
  } catch (const Failure&) {
    // The run is ending through a report already.
  }
  [[maybe_unused]] const StoreError closed = LetGo(touch_pending_);
}

void RadioDataFile::DropChangesAndClose() {
  if (!store_) return;
  DropChanges();
  [[maybe_unused]] const StoreError closed = LetGo(false);
}

}  // namespace orv
