/*
 * Turns an entry's bytes into the record that the tables print. Both sides of a record are read by
 * the same routine, so before and after are judged alike. A record of a change begins as a holding
 * record of the bytes before, then takes the side after and derives its status from the two.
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
  side.holding = side.empty ? "empty" : InBand(side.reading) ? "in band" : "outside band";
  return side;
}

// The order of the tests matters. A change of the frequency bytes is looked at first, so an empty
// entry that becomes 935.0125 MHz moves into the band; it is reported as empty when those bytes
// stay the same.
EntryStatus ChangeOf(bool frequency_changed, const EntrySide& before, const EntrySide& after) {
  const bool in_band = InBand(after.reading);
  if (frequency_changed) {
    return in_band ? EntryStatus::kMovesIntoBand : EntryStatus::kMovesOutsideBand;
  }
  if (before.empty) return EntryStatus::kEmpty;
  return in_band ? EntryStatus::kStaysInBand : EntryStatus::kStaysOutsideBand;
}

}  // namespace

std::string_view StatusText(EntryStatus status) {
  switch (status) {
    case EntryStatus::kMovesIntoBand: return "moves into band";
    case EntryStatus::kMovesOutsideBand: return "moves outside band";
    case EntryStatus::kStaysInBand: return "stays in band";
    case EntryStatus::kStaysOutsideBand: return "stays outside band";
    case EntryStatus::kEmpty: return "empty";
  }
  return "";
}

EntryRecord HoldingRecord(const SurveyEntry& entry, const Bytes& bytes, std::int64_t size) {
  EntryRecord record;
  record.where = entry.where;
  record.position = entry.first();
  record.before = SideOf(entry, bytes);
  record.past_end = ReachesPastEnd(entry, size);
  return record;
}

EntryRecord ChangeRecord(const SurveyEntry& entry, const Bytes& before, const Bytes& after,
                         std::int64_t size) {
  EntryRecord record = HoldingRecord(entry, before, size);
  record.after = SideOf(entry, after);
  const bool frequency_changed = FrequencyBytesDiffer(entry, before, after);
  record.change = ChangeOf(frequency_changed, record.before, *record.after);
  record.differs = EntryBytesDiffer(entry, before, after);
  // An entry that ends up with no reading or invalid BCD also counts as leaving, because InBand is
  // false for both.
  record.leaves_band =
      frequency_changed && InBand(record.before.reading) && !InBand(record.after->reading);
  return record;
}

}  // namespace orv::view
