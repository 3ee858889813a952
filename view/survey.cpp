/*
 * Runs a form's own survey walk over an in-memory copy of a file and turns what the walk reports
 * into rows. SurveyFile opens the copy and hands the walk a Collector, which appends areas and
 * entries and remembers where the walk is; a Failure thrown on the way ends the survey and is kept
 * as its stop. The remaining functions read an entry against bytes the caller passes, so one
 * survey can be applied to a file both before and after a change.
 */
#include "view/survey.h"

#include <algorithm>

#include "runtime/data_file.h"
#include "runtime/failure.h"
#include "runtime/memory_store.h"

namespace orv::view {
namespace {

// Collects the rows while the form's survey walk runs on the open copy. Each
// entry's bytes are read in the converter's order, so that a position the
// converter cannot read stops the survey exactly where it stops the run.
class Collector : public SurveyOut {
 public:
  // Keeps references only: the survey, the file and the bytes must outlive the collector.
  Collector(Survey& survey, RadioDataFile& file, const Bytes& bytes, bool whole_file)
      : survey_(survey), file_(file), bytes_(bytes), whole_file_(whole_file) {}
  RadioDataFile& file() override { return file_; }
  const Bytes& bytes() const override { return bytes_; }
  bool whole_file() const override { return whole_file_; }

  void Area(std::string where, std::string text) override {
    survey_.rows.emplace_back(SurveyArea{std::move(where), std::move(text)});
  }
  void Entry(std::string where, const EntryForm& form, const EntryBytes& bytes) override {
    // Set before the reads, so that a failing ReadByte leaves this entry's name for the stop. The
    // row is added only after all reads succeed: an entry at position 0 is named as the stop and
    // not listed.
    current_ = where + " (position " + std::to_string(bytes.frequency[0]) + ")";
    for (std::int64_t position : ReadOrder(bytes)) file_.ReadByte(position);
    // The entry keeps the form's address, so the form must live as long as the survey does.
    SurveyEntry entry{std::move(where), &form, bytes, nullptr, false};
    // A DAT field: one of the two of the group told last.
    if (group_ && (group_->rx.frequency == bytes.frequency ||
                   group_->tx.frequency == bytes.frequency)) {
      entry.group = group_;
      entry.tx = group_->tx.frequency == bytes.frequency;
    }
    survey_.rows.emplace_back(std::move(entry));
  }
  void Group(const SurveyGroup& group) override {
    // Each call makes a new shared copy. Rows already collected keep their own group when the next
    // one replaces it here.
    group_ = std::make_shared<const SurveyGroup>(group);
  }
  // Names a place where no entry has been reached yet, such as "list 5 (pointer E5E9)", for a
  // failure that comes before the first entry.
  void Current(std::string where) override { current_ = std::move(where); }
  void Refuse(std::string why) override { survey_.refusal = std::move(why); }
  const std::string& current() const { return current_; }

 private:
  Survey& survey_;
  RadioDataFile& file_;
  const Bytes& bytes_;
  bool whole_file_;
  std::string current_;
  std::shared_ptr<const SurveyGroup> group_;  // the group whose fields come next
};

}  // namespace

// Returns copies without the area rows, in walk order; the fields of a DAT group still share one
// group record.
std::vector<SurveyEntry> Survey::Entries() const {
  std::vector<SurveyEntry> entries;
  for (const auto& row : rows) {
    if (const SurveyEntry* entry = std::get_if<SurveyEntry>(&row)) entries.push_back(*entry);
  }
  return entries;
}

// Without a form or a survey walk the result is empty, with neither stop nor refusal. Otherwise
// rows collected before a failure are kept.
Survey SurveyFile(const ViewModel& model, const Bytes& bytes, std::int64_t size) {
  Survey survey;
  if (model.form == nullptr || model.form->survey == nullptr) return survey;
  // A copy that refuses every write: the walk only reads.
  MemoryFile copy{bytes};
  copy.read_only = true;
  RadioDataFile file([&copy](const std::string&) { return OpenMemoryStore(copy); });
  // The file counts as whole only if the bytes cover its full size: 760 bytes of a 100000-byte
  // file do not.
  Collector out(survey, file, bytes, size <= static_cast<std::int64_t>(bytes.size()));
  try {
    file.Open("survey");
    model.form->survey(out);
  } catch (const Failure& failure) {
    survey.stop = SurveyStop{out.current(), failure.text};
  }
  // Reached after a finished walk and after a caught failure alike.
  file.CloseWithoutReport();
  return survey;
}

std::string StoredText(const SurveyEntry& entry, const Bytes& bytes) {
  return entry.form->stored_text(entry.bytes, bytes);
}

Reading EntryReading(const SurveyEntry& entry, const Bytes& bytes) {
  return entry.form->reading(entry.bytes, bytes);
}

namespace {

// Looks at the frequency bytes alone; a flag or code byte does not keep an entry from being empty.
bool AllBytesAre(const EntryBytes& entry, const Bytes& bytes, int value) {
  for (int k = 0; k < entry.frequency_count; ++k) {
    if (ByteAt(bytes, entry.frequency[k]) != value) return false;
  }
  return true;
}

}  // namespace

// The group test needs both fields to be 0xFF. A single field can still be empty through its
// form's filler, while its partner holds a channel.
bool HoldsNoChannel(const SurveyEntry& entry, const Bytes& bytes) {
  if (entry.group && AllBytesAre(entry.group->rx, bytes, 0xFF) &&
      AllBytesAre(entry.group->tx, bytes, 0xFF)) {
    return true;
  }
  return AllBytesAre(entry.bytes, bytes, entry.form->empty_filler);
}

std::string EntryMhzText(const SurveyEntry& entry, const Bytes& bytes) {
  return HoldsNoChannel(entry, bytes) ? "empty" : MhzText(EntryReading(entry, bytes));
}

// As positions count from 1, the result is also the length a file needs to hold every entry.
std::int64_t FurthestEntryPosition(const std::vector<SurveyEntry>& entries) {
  std::int64_t furthest = 0;
  for (const SurveyEntry& entry : entries) {
    for (std::int64_t position : AllPositions(entry.bytes)) furthest = std::max(furthest, position);
  }
  return furthest;
}

// Narrower than EntryBytesDiffer: a code byte going from 33 to 32 is a difference there, but not
// here.
bool FrequencyBytesDiffer(const SurveyEntry& entry, const Bytes& a, const Bytes& b) {
  for (int k = 0; k < entry.bytes.frequency_count; ++k) {
    if (ByteAt(a, entry.bytes.frequency[k]) != ByteAt(b, entry.bytes.frequency[k])) return true;
  }
  return false;
}

bool EntryBytesDiffer(const SurveyEntry& entry, const Bytes& a, const Bytes& b) {
  for (std::int64_t position : AllPositions(entry.bytes)) {
    if (ByteAt(a, position) != ByteAt(b, position)) return true;
  }
  return false;
}

// A position equal to size is the file's last byte, so only a greater one lies past the end.
bool ReachesPastEnd(const SurveyEntry& entry, std::int64_t size) {
  for (std::int64_t position : AllPositions(entry.bytes)) {
    if (position > size) return true;
  }
  return false;
}

}  // namespace orv::view
