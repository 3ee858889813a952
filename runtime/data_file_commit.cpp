// The commit: what the run's copy changed, written to the file in one write
// and synced, or (when the medium refuses it) put back, so that the file is as
// it was before the commit.
#include <algorithm>
#include <cstring>

#include "runtime/data_file.h"
#include "platform/signals.h"
#include "platform/terminal_text.h"
#include "runtime/failure.h"

namespace orv {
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
  // A stop asked for during the walk drops its changes even when the walk
  // then met damage: the report follows, and the stop after it.
  if (!saving_ && platform::StopAsked()) return DropChanges();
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

// What the file holds after a failure, said in the user's words.
std::string RadioDataFile::LeftAsItWas() const {
  return commits_written_ == 0
             ? "the file was left as it was before the conversion"
             : "the file was left as it was before this entry (the entries accepted before it stay)";
}

// A line for the error stream about the file: "NAME: what".
std::string RadioDataFile::Aside(std::string_view what) const {
  return platform::ShownForTerminal(name_).append(": ").append(what);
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
  const std::string left = LeftAsItWas();
  failed_ = true;
  DropChanges();
  if (undo != StoreError::kNone) {
    Failure failure{std::string(FailureText(undo)), place::kDataFilePutBack};
    failure.aside = Aside(std::string("a refused write could not be taken back: part of ")
                              .append(commits_written_ == 0 ? "the conversion" : "this entry")
                              .append(" may be in the file"));
    throw failure;
  }
  Failure failure{std::string(FailureText(error)), after_sync ? place::kDataFileClose : place::kDataFileWrite};
  failure.aside = Aside(left);
  throw failure;
}


}  // namespace orv
