// One record per entry, built once from the survey and the bytes before (and
// after) a conversion: what it is, where, its stored bytes and MHz on each
// side, and how it fares. The text table and the CSV table (which the web
// page shows) print these records; neither reads an entry's bytes again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/frequency_reading.h"
#include "view/survey.h"

namespace orv::view {

// Changed means the bytes that carry the frequency differ; an entry with no
// reading (or invalid BCD) counts as outside the band. An entry that holds no
// channel and is left so is empty; one that the conversion fills in moves.
// At the band edge: inside 902-928 MHz, but so near an end that part of a
// 12.5 kHz channel centred there lies outside the band.
enum class EntryStatus {
  kMovesIntoBand,
  kMovesToBandEdge,
  kMovesOutsideBand,
  kStaysInBand,
  kStaysAtBandEdge,
  kStaysOutsideBand,
  kEmpty
};

inline constexpr EntryStatus kAllStatuses[] = {
    EntryStatus::kMovesIntoBand,   EntryStatus::kMovesToBandEdge,  EntryStatus::kMovesOutsideBand,
    EntryStatus::kStaysInBand,     EntryStatus::kStaysAtBandEdge,  EntryStatus::kStaysOutsideBand,
    EntryStatus::kEmpty};

// "moves into band", ...
std::string_view StatusText(EntryStatus status);
// The statuses a user must look at before loading the radio.
bool IsWarning(EntryStatus status);
bool Moves(EntryStatus status);

// Half a 12.5 kHz channel: a centre closer than this to 902 or 928 MHz puts
// part of the channel outside the band.
inline constexpr std::int64_t kHalfChannelHz = 6'250;
bool AtBandEdge(const Reading& reading);

// What a file holds in an entry, as the plain view says it.
inline constexpr std::string_view kInBand = "in band";
inline constexpr std::string_view kAtBandEdge = "at the band edge";
inline constexpr std::string_view kOutsideBand = "outside band";
inline constexpr std::string_view kEmptyEntry = "empty";

// An entry as one version of the file holds it.
struct EntrySide {
  std::string stored;  // "9A41 flag 06", "50 12 55 93 code 33"
  Reading reading;
  bool empty = false;  // holds no channel
  std::string mhz;     // "935.0125", "-", "invalid BCD", or "empty"
  // What the file holds there: "in band", "at the band edge", "outside band" or "empty".
  std::string_view holding;
};

// "-39.0000": a DAT group's TX minus its RX in MHz, with its sign; empty when
// either field holds no frequency.
std::string SplitText(const EntrySide& rx, const EntrySide& tx);

struct EntryRecord {
  std::string where;          // "list 0 record 2"
  std::int64_t position = 0;  // its first position (a code word's low byte, FieldByte 1)
  EntrySide before;
  std::optional<EntrySide> after;      // none when a file is only shown
  std::optional<EntryStatus> change;   // with after: how the entry fares
  bool differs = false;      // with after: some byte of the entry differs
  bool leaves_band = false;  // in the band before, changed to a frequency outside it
  bool past_end = false;     // some byte of the entry lies past the end of the file
  // A DAT field: its group record, which field it is, and the group's split
  // before and after (set once both fields have their records).
  std::shared_ptr<const SurveyGroup> group;
  bool tx = false;
  std::string split_before, split_after;

  // The status as the tables show it: the change, or else what the file holds.
  std::string_view status() const {
    return change ? StatusText(*change) : before.holding;
  }
  // Stays outside, moves outside or at the band edge; in a plain view, at
  // the band edge (outside the band is what a file not yet converted holds).
  bool warning() const { return change ? IsWarning(*change) : before.holding == kAtBandEdge; }
  bool trunked() const { return group && group->trunked; }
};

// What the file holds in the entry; size is the whole file's length.
EntryRecord HoldingRecord(const SurveyEntry& entry, const Bytes& bytes, std::int64_t size);
// The entry before and after a conversion (or in two versions of a file).
EntryRecord ChangeRecord(const SurveyEntry& entry, const Bytes& before, const Bytes& after,
                         std::int64_t size);
// Gives the records of each DAT group (its RX, then its TX) the group's split.
void SetSplits(std::vector<EntryRecord>& records);

}  // namespace orv::view
