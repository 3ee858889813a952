// Every channel entry that the converter of a file visits, in the order it
// visits them, found by the converter's own layout walk run on an in-memory
// copy; with the lists, blocks and systems the walk skips, and where the walk
// stops when the converter would stop with a failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "runtime/entry_bytes.h"
#include "view/frequency_reading.h"
#include "view/view_model.h"

namespace orv::view {

enum class EntryKind { kKpg16dEntry, kKpg25dRecord, kKpg5dSlot, kKpg49dField, kKpg35dField };

struct SurveyEntry {
  std::string where;  // "list 0 record 2"
  EntryKind kind;
  EntryBytes bytes;   // as the layout describes the entry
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

// The byte at a 1-based position; 0 past the end, as the converter reads it.
int ByteAt(const Bytes& bytes, std::int64_t position);

// "9A41 flag 06", "7EB0", "50 12 55 93 code 33", "25 51 35 09".
std::string StoredText(const SurveyEntry& entry, const Bytes& bytes);
Reading EntryReading(const SurveyEntry& entry, const Bytes& bytes);

// What an entry that holds no channel stores, for each kind of entry: every
// byte of its frequency equal to filler. Programming packages clear an unused
// channel to zero: a KPG16D or KPG25D code 0000 (read as 851.0000 MHz, or no
// reading), a KPG5D code 0000 (far below any band), a DAT field 00 00 00 00
// (0.0000 MHz). A byte past the end of the file reads as 0 too, as the
// converter reads it.
struct EmptyEntryRule {
  EntryKind kind;
  int filler;
};
inline constexpr EmptyEntryRule kEmptyEntryRules[] = {
    {EntryKind::kKpg16dEntry, 0x00}, {EntryKind::kKpg25dRecord, 0x00},
    {EntryKind::kKpg5dSlot, 0x00},   {EntryKind::kKpg49dField, 0x00},
    {EntryKind::kKpg35dField, 0x00},
};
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
