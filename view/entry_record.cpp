/*
 * Turns surveyed entries and their bytes into the records that the tables print. HoldingRecord
 * fills the side before; ChangeRecord starts from it, adds the side after and judges the change
 * from both. SetSplits runs last, over the whole list, because it pairs neighbouring records and
 * reads the sides already stored in them.
 */
#include "view/entry_record.h"

namespace orv::view {
namespace {

EntrySide SideOf(const SurveyEntry& entry, const Bytes& bytes) {
  EntrySide side;
  side.stored = StoredText(entry, bytes);
  side.reading = EntryReading(entry, bytes);
  side.empty = HoldsNoChannel(entry, bytes);
  side.mhz = side.empty ? "empty" : MhzText(side.reading);
  // The edge test must come before the band test: 902.0000 MHz passes both, and the other order
  // would never report an edge.
  side.holding = side.empty                 ? kEmptyEntry
                 : AtBandEdge(side.reading) ? kAtBandEdge
                 : InBand(side.reading)     ? kInBand
                                            : kOutsideBand;
  return side;
}

// The reading after decides where the entry ends up; the side before matters only when the
// frequency bytes are unchanged. An empty entry that gets a frequency has therefore already
// returned as a move.
EntryStatus ChangeOf(bool frequency_changed, const EntrySide& before, const EntrySide& after) {
  const bool edge = AtBandEdge(after.reading);
  const bool in_band = InBand(after.reading);
  if (frequency_changed) {
    return edge      ? EntryStatus::kMovesToBandEdge
           : in_band ? EntryStatus::kMovesIntoBand
                     : EntryStatus::kMovesOutsideBand;
  }
  if (before.empty) return EntryStatus::kEmpty;
  return edge      ? EntryStatus::kStaysAtBandEdge
         : in_band ? EntryStatus::kStaysInBand
                   : EntryStatus::kStaysOutsideBand;
}

bool HoldsFrequency(const EntrySide& side) {
  return !side.empty && side.reading.kind == Reading::Kind::kFrequency;
}

}  // namespace

std::string_view StatusText(EntryStatus status) {
  switch (status) {
    case EntryStatus::kMovesIntoBand: return "moves into band";
    case EntryStatus::kMovesToBandEdge: return "moves to the band edge";
    case EntryStatus::kStaysAtBandEdge: return "stays at the band edge";
    case EntryStatus::kMovesOutsideBand: return "moves outside band";
    case EntryStatus::kStaysInBand: return "stays in band";
    case EntryStatus::kStaysOutsideBand: return "stays outside band";
    case EntryStatus::kEmpty: return "empty";
  }
  // Reached only for a value that is no enumerator. Without a default label, compilers can warn
  // when a new status has no text.
  return "";
}

bool IsWarning(EntryStatus status) {
  return status == EntryStatus::kMovesToBandEdge || status == EntryStatus::kMovesOutsideBand ||
         status == EntryStatus::kStaysAtBandEdge || status == EntryStatus::kStaysOutsideBand;
}

bool Moves(EntryStatus status) {
  return status == EntryStatus::kMovesIntoBand || status == EntryStatus::kMovesToBandEdge ||
         status == EntryStatus::kMovesOutsideBand;
}

bool AtBandEdge(const Reading& reading) {
  // Both comparisons are strict: at 902.00625 MHz the channel's lower end lies exactly on 902 MHz,
  // so it still fits.
  return InBand(reading) && (reading.hz < kBandLowHz + kHalfChannelHz ||
                             reading.hz > kBandHighHz - kHalfChannelHz);
}

std::string SplitText(const EntrySide& rx, const EntrySide& tx) {
  if (!HoldsFrequency(rx) || !HoldsFrequency(tx)) return "";
  // RX 935.0125 and TX 896.0125 give -39,000,000 Hz, shown as "-" and then "39.0000". Equal
  // frequencies get no sign.
  const std::int64_t hz = tx.reading.hz - rx.reading.hz;
  Reading magnitude{Reading::Kind::kFrequency, hz < 0 ? -hz : hz};
  // Appended: a literal + a temporary trips a false -Wrestrict of g++ 12 (Release).
  std::string text = hz < 0 ? "-" : hz > 0 ? "+" : "";
  return text.append(MhzText(magnitude));
}

void SetSplits(std::vector<EntryRecord>& records) {
  // Written as i + 1 < size because size() - 1 would wrap around for an empty list.
  for (std::size_t i = 0; i + 1 < records.size(); ++i) {
    EntryRecord& rx = records[i];
    EntryRecord& tx = records[i + 1];
    // Both records must point to the same group object, RX directly before TX; a field without its
    // partner keeps empty splits.
    if (!rx.group || rx.tx || tx.group != rx.group || !tx.tx) continue;
    rx.split_before = tx.split_before = SplitText(rx.before, tx.before);
    if (rx.after && tx.after) rx.split_after = tx.split_after = SplitText(*rx.after, *tx.after);
    // Steps over the TX just paired.
    ++i;
  }
}

EntryRecord HoldingRecord(const SurveyEntry& entry, const Bytes& bytes, std::int64_t size) {
  EntryRecord record;
  record.where = entry.where;
  record.position = entry.first();
  record.before = SideOf(entry, bytes);
  record.past_end = ReachesPastEnd(entry, size);
  record.group = entry.group;
  record.tx = entry.tx;
  return record;
}

EntryRecord ChangeRecord(const SurveyEntry& entry, const Bytes& before, const Bytes& after,
                         std::int64_t size) {
  EntryRecord record = HoldingRecord(entry, before, size);
  record.after = SideOf(entry, after);
  const bool frequency_changed = FrequencyBytesDiffer(entry, before, after);
  record.change = ChangeOf(frequency_changed, record.before, *record.after);
  // Covers the whole entry, so it can be true while the frequency bytes are equal and the status
  // says "stays".
  record.differs = EntryBytesDiffer(entry, before, after);
  record.leaves_band =
      frequency_changed && InBand(record.before.reading) && !InBand(record.after->reading);
  return record;
}

}  // namespace orv::view
