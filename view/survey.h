// Every channel entry that the converter of a file visits, in the order it
// visits them, found by the converter's own layout walk (the survey walk of
// the file's form) run on an in-memory copy; with the lists, blocks and
// systems the walk skips, and where the walk stops when the converter would
// stop with a failure.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "runtime/entry_bytes.h"
#include "runtime/file_form.h"
#include "runtime/frequency_reading.h"
#include "view/view_model.h"

namespace orv::view {

struct SurveyEntry {
  std::string where;  // "list 0 record 2"
  const EntryForm* form = nullptr;  // how its bytes read
  EntryBytes bytes;   // as the layout describes the entry
  // A DAT field: the group record it belongs to (shared with its other field).
  std::shared_ptr<const SurveyGroup> group;
  bool tx = false;  // the group's TX field (else its RX field)
  // The entry's first position (its code word's low byte, or FieldByte 1).
  std::int64_t first() const { return bytes.frequency[0]; }
};

// A list, block or system as a whole: "list 1", "absent (pointer bytes FF FF)".
struct SurveyArea {
  std::string where;
  std::string text;
};

struct SurveyStop {
  std::string where;    // "list 1 (pointer E5E9)"
  std::string failure;  // the failure report's text: "Overflow"
};

struct Survey {
  std::vector<std::variant<SurveyArea, SurveyEntry>> rows;
  std::optional<SurveyStop> stop;
  // A DAT batch that would leave the file as it is, and why.
  std::optional<std::string> refusal;

  std::vector<SurveyEntry> Entries() const;
};

// size: the whole file's length (bytes may hold only its start).
Survey SurveyFile(const ViewModel& model, const Bytes& bytes, std::int64_t size);

// "9A41 flag 06", "7EB0", "50 12 55 93 code 33", "25 51 35 09".
std::string StoredText(const SurveyEntry& entry, const Bytes& bytes);
Reading EntryReading(const SurveyEntry& entry, const Bytes& bytes);

// Every byte of its frequency equal to its form's filler (a byte past the end
// of the file reads as 0, as the converter reads it); or a DAT group record
// whose RX and TX bytes are all 0xFF, as the programming package leaves an
// unused one, whatever its group number.
bool HoldsNoChannel(const SurveyEntry& entry, const Bytes& bytes);
// The entry's MHz as shown: "empty" when it holds no channel, else MhzText.
std::string EntryMhzText(const SurveyEntry& entry, const Bytes& bytes);
// The furthest position any entry reaches (0 with no entries).
std::int64_t FurthestEntryPosition(const std::vector<SurveyEntry>& entries);
// The bytes that carry the frequency (code word, four field bytes) differ.
bool FrequencyBytesDiffer(const SurveyEntry& entry, const Bytes& a, const Bytes& b);
bool EntryBytesDiffer(const SurveyEntry& entry, const Bytes& a, const Bytes& b);
bool ReachesPastEnd(const SurveyEntry& entry, std::int64_t size);

}  // namespace orv::view
