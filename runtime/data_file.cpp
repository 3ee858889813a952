#include "runtime/data_file.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/signals.h"
#include "runtime/failure.h"

namespace orv {
namespace {

using platform::DiskError;

// The first bytes read at the open and after every reply: further than any
// layout but the largest DAT ones reaches. Beyond it the copy grows on demand.
constexpr std::size_t kWindow = 64 * 1024;
constexpr std::size_t kGrowth = 4 * 1024;
// Changed bytes closer than this are written in one range, the bytes between
// them as the file holds them.
constexpr std::size_t kRangeGap = 4 * 1024;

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

class DiskStore : public ByteStore {
 public:
  explicit DiskStore(std::unique_ptr<platform::DiskFile> file) : file_(std::move(file)) {}

  StoreError WriteRefusal() const override { return file_->WriteRefusal(); }
  StoreResult<std::int64_t> Length() override { return file_->Length(); }
  StoreResult<std::size_t> ReadAt(std::int64_t offset, std::uint8_t* bytes, std::size_t count) override {
    return file_->ReadAt(offset, bytes, count);
  }
  StoreResult<std::size_t> WriteAt(std::int64_t offset, const std::uint8_t* bytes,
                                   std::size_t count) override {
    return file_->WriteAt(offset, bytes, count);
  }
  StoreError Reserve(std::int64_t length) override { return file_->Reserve(length); }
  StoreError Truncate(std::int64_t length) override { return file_->Truncate(length); }
  StoreError Sync() override { return file_->Sync(); }
  StoreError CheckName() override { return file_->CheckName(); }
  void TouchModified() override { file_->TouchModified(); }
  StoreError Close() override { return file_->Close(); }

 private:
  std::unique_ptr<platform::DiskFile> file_;
};

}  // namespace

std::unique_ptr<ByteStore> OpenDiskStore(const std::string& name) {
  platform::DiskFile::Opened opened = platform::DiskFile::Open(name);
  if (!opened.file) FailFor(opened.error, place::kDataFileOpen);
  return std::make_unique<DiskStore>(std::move(opened.file));
}

ByteStore& RadioDataFile::Store() {
  // Every converter opens the file before it reads or writes.
  assert(store_ != nullptr);
  return *store_;
}

void RadioDataFile::ClearCopy() {
  bytes_.clear();
  base_.clear();
  held_entries_ = log_size_ = 0;
  held_first_ = std::numeric_limits<std::size_t>::max();
  held_last_ = 0;
  entry_first_ = std::numeric_limits<std::size_t>::max();
  entry_last_ = 0;
  read_end_ = write_end_ = short_entry_end_ = 0;
  disk_length_ = 0;
}

void RadioDataFile::Open(const std::string& name) {
  Release();
  store_ = opener_(name);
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
  base_ = bytes_;
  SetFastBounds();
}

void RadioDataFile::SetFastBounds() {
  read_end_ = watching_ ? 0 : bytes_.size();
  write_end_ = watching_ || refusal_ != StoreError::kNone || failed_ ? 0 : bytes_.size();
  short_entry_end_ = write_end_ >= kShortEntry ? write_end_ - kShortEntry + 1 : 0;
}

// Grows the copy to cover [0, end): from the file as far as it reaches, then
// (for writes) with zeros that lengthen it.
void RadioDataFile::Extend(std::size_t end) {
  const std::size_t loaded = base_.size();
  if (bytes_.size() == loaded && static_cast<std::int64_t>(loaded) < disk_length_) {
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(
        disk_length_, static_cast<std::int64_t>((end + kGrowth - 1) / kGrowth * kGrowth)));
    bytes_.resize(wanted);
    StoreResult<std::size_t> got = Store().ReadAt(static_cast<std::int64_t>(loaded), bytes_.data() + loaded,
                                                  wanted - loaded);
    if (got.error != StoreError::kNone) FailFor(got.error, place::kDataFileRead);
    bytes_.resize(loaded + got.value);
    if (loaded + got.value < wanted) disk_length_ = static_cast<std::int64_t>(loaded + got.value);
    base_.insert(base_.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(loaded), bytes_.end());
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
  if (offset >= bytes_.size()) Extend(static_cast<std::size_t>(offset) + 1);
  finished_ = false;
  Put(offset, static_cast<std::uint8_t>(value));
}

std::int64_t RadioDataFile::Size() {
  Store();
  return std::max(disk_length_, static_cast<std::int64_t>(bytes_.size()));
}

void RadioDataFile::GrowLog(std::size_t needed) {
  // Room for every entry of the largest layouts at once, not touched until used.
  const std::size_t capacity = std::max({2 * log_capacity_, needed, 8 * bytes_.size() + 64 * 1024});
  std::unique_ptr<std::uint8_t[]> grown(new std::uint8_t[capacity]);
  if (log_size_ > 0) std::memcpy(grown.get(), log_.get(), log_size_);
  log_ = std::move(grown);
  log_capacity_ = capacity;
}

// An entry longer than a word, near the end of the copy, or with the log
// full; one longer than 64 KiB is logged in parts.
void RadioDataFile::LogLongEntry(std::size_t first, std::size_t last) {
  while (first <= last) {
    const std::size_t length = std::min<std::size_t>(last - first + 1, 0xFFFF);
    if (log_size_ + kLogHeader + length + 16 > log_capacity_) GrowLog(log_size_ + kLogHeader + length + 16);
    std::uint8_t* to = log_.get() + log_size_;
    const std::uint32_t offset = static_cast<std::uint32_t>(first);
    const std::uint16_t count = static_cast<std::uint16_t>(length);
    std::memcpy(to, &offset, 4);
    std::memcpy(to + 4, &count, 2);
    std::memcpy(to + kLogHeader, bytes_.data() + first, length);
    log_size_ += kLogHeader + length;
    ++held_entries_;
    first += length;
  }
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
  if (held_entries_ > 0) {
    const std::size_t end = std::min(held_last_ + 1, base_.size());
    if (held_first_ < end) {
      std::memcpy(bytes_.data() + held_first_, base_.data() + held_first_, end - held_first_);
    }
  }
  bytes_.resize(base_.size());  // what this run lengthened the file by goes too
  held_entries_ = log_size_ = 0;
  held_first_ = std::numeric_limits<std::size_t>::max();
  held_last_ = 0;
  SetFastBounds();
}

// The stretches where the copy differs from what the file holds, and what
// lengthens the file; stretches closer than kRangeGap are joined.
std::vector<RadioDataFile::Range> RadioDataFile::ChangedRanges() const {
  std::vector<Range> ranges;
  auto add = [&ranges](std::size_t first, std::size_t end) {
    if (!ranges.empty() && first - ranges.back().end < kRangeGap) {
      ranges.back().end = end;
    } else {
      ranges.push_back({first, end});
    }
  };
  const std::uint8_t* now = bytes_.data();
  const std::uint8_t* was = base_.data();
  const std::size_t compared_end = std::min(held_last_ + 1, base_.size());
  // Blocks that hold no change are passed over whole; a block that does is
  // looked at byte by byte only at the edges of a stretch.
  constexpr std::size_t kBlock = 64;
  std::size_t first = 0, last = 0;  // of the stretch being gathered
  bool open = false;
  for (std::size_t block = held_first_; block < compared_end; block += kBlock) {
    const std::size_t end = std::min(block + kBlock, compared_end);
    if (std::memcmp(now + block, was + block, end - block) == 0) {
      if (open && block - last > kRangeGap) {
        add(first, last);
        open = false;
      }
      continue;
    }
    if (!open) {
      first = block;
      while (now[first] == was[first]) ++first;
      open = true;
    }
    last = end;
    while (now[last - 1] == was[last - 1]) --last;
  }
  if (open) add(first, last);
  if (bytes_.size() > base_.size()) add(std::max(held_first_, base_.size()), bytes_.size());
  return ranges;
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
  if (held_entries_ == 0) return;
  if (failed_) {
    DiscardHeld();
    return;
  }
  ByteStore& store = Store();
  const std::vector<Range> ranges = ChangedRanges();
  if (ranges.empty()) {
    touch_pending_ = true;  // written back as it was: still a write
  } else {
    const bool lengthens = static_cast<std::int64_t>(bytes_.size()) > disk_length_;
    // Room first, so that a full medium is found before any byte is written.
    if (lengthens && store.Reserve(static_cast<std::int64_t>(bytes_.size())) != StoreError::kNone) {
      ReplayHeld({}, 0, 0);
    } else {
      for (std::size_t r = 0; r < ranges.size(); ++r) {
        const Range& range = ranges[r];
        StoreResult<std::size_t> wrote = store.WriteAt(
            static_cast<std::int64_t>(range.first), bytes_.data() + range.first, range.end - range.first);
        if (wrote.error != StoreError::kNone) {
          ReplayHeld(std::vector<Range>(ranges.begin(), ranges.begin() + static_cast<std::ptrdiff_t>(r)),
                     range.first, wrote.value);
          break;
        }
      }
    }
    unsynced_ = true;
  }
  disk_length_ = std::max(disk_length_, static_cast<std::int64_t>(bytes_.size()));
  base_ = bytes_;
  held_entries_ = log_size_ = 0;
  held_first_ = std::numeric_limits<std::size_t>::max();
  held_last_ = 0;
}

// The medium refused the held bytes: what was written of them is put back,
// and the entries are written again one by one in their order, so that the
// file ends as writing them as they came would have left it: every entry
// before the one refused, none after. Throws the failure of that entry; when
// every entry is taken one by one, the run goes on.
void RadioDataFile::ReplayHeld(const std::vector<Range>& written, std::size_t partly,
                               std::size_t partly_taken) {
  ByteStore& store = Store();
  auto put_back = [&](std::size_t first, std::size_t end) {
    end = std::min(end, base_.size());
    if (first < end) store.WriteAt(static_cast<std::int64_t>(first), base_.data() + first, end - first);
  };
  for (const Range& range : written) put_back(range.first, range.end);
  if (partly_taken > 0) put_back(partly, partly + partly_taken);
  if (static_cast<std::int64_t>(bytes_.size()) > disk_length_) store.Truncate(disk_length_);
  unsynced_ = true;
  StoreError refused = StoreError::kNone;
  for (std::size_t at = 0; at < log_size_;) {
    std::uint32_t offset = 0;
    std::uint16_t length = 0;
    std::memcpy(&offset, log_.get() + at, 4);
    std::memcpy(&length, log_.get() + at + 4, 2);
    StoreResult<std::size_t> wrote = store.WriteAt(offset, log_.get() + at + kLogHeader, length);
    at += kLogHeader + length;
    if (wrote.error != StoreError::kNone) {
      refused = wrote.error;
      break;
    }
  }
  if (refused == StoreError::kNone) return;
  failed_ = true;
  held_entries_ = log_size_ = 0;
  SetFastBounds();
  FailFor(refused, place::kDataFileWrite);
}

void RadioDataFile::Reread() {
  if (!store_ || failed_) return;
  WriteHeldBeforeReport();
  Load(std::max(kWindow, base_.size()));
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
  if (!finished_ && (HasHeld() || unsynced_ || touch_pending_)) Finish();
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
  if (unsynced_) store->Sync();
  if (touch_pending_) store->TouchModified();
  store->Close();
}

void RadioDataFile::Abandon() {
  if (!store_) return;
  DiscardHeld();
  std::unique_ptr<ByteStore> store = std::move(store_);
  ClearCopy();
  if (unsynced_) store->Sync();
  store->Close();
}

}  // namespace orv
