// The record lists of a KPG25D file (TK-941 and TK-940): a table of 32 list
// pointers from position 9, a table of list lengths from position 74, and each
// present list's 19-byte records back to back. Positions are 1-based.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "runtime/data_file.h"
#include "runtime/entry_bytes.h"
#include "runtime/failure.h"

namespace orv {

inline constexpr int kKpg25dLists = 32;
inline constexpr int kKpg25dRecordSize = 19;
// Record bytes 1, 2 and 9 as offsets from the record's first position.
inline constexpr int kKpg25dCodeLowOffset = 0;
inline constexpr int kKpg25dCodeHighOffset = 1;
inline constexpr int kKpg25dFlagOffset = 8;
// A pointer byte of this value marks the list as absent.
inline constexpr int kKpg25dAbsentMark = 255;

constexpr std::int64_t Kpg25dPointerLowPosition(int list) { return 9 + 2 * list; }
constexpr std::int64_t Kpg25dPointerHighPosition(int list) { return 10 + 2 * list; }
constexpr std::int64_t Kpg25dLengthPosition(int list) { return 74 + list; }

// The list start for a pointer (low, high bytes): the position before it is
// worked out in signed 16 bits as (high - 103) * 256 + 279 + low, and nothing
// is returned when a step of that leaves -32768..32767 (pointers from 0xE5E9
// up). The start itself may lie below 1.
std::optional<std::int64_t> Kpg25dListStart(int pointer_low, int pointer_high);

// One record as the walk meets it: list i (0 to 31), record k, first position.
struct Kpg25dRecord {
  int list;
  int record;
  std::int64_t position;
};

// The record's entry: the code word in record bytes 1 and 2 and the flag byte
// in record byte 9, read in that order.
constexpr EntryBytes Kpg25dRecordBytes(const Kpg25dRecord& record) {
  return CodeWordEntry(record.position + kKpg25dCodeLowOffset,
                       record.position + kKpg25dFlagOffset);
}

// What the walk meets besides the records, for callers that show the lists
// (each is optional): every pointer as read, before it is judged; a list
// marked absent; a present list with its start and length, before its records.
struct Kpg25dListEvents {
  std::function<void(int list, int pointer_low, int pointer_high)> pointer_read;
  std::function<void(int list)> absent;
  std::function<void(int list, std::int64_t start, int length)> present;
};

// Reads the tables through file and visits every record of every present
// list in order. A pointer whose list start overflows ends the run with
// "Overflow"; lists visited before stay visited. A template, so that the
// visit of each record costs no call.
template <typename Visit>
inline void WalkKpg25dLists(RadioDataFile& file, Visit&& visit, const Kpg25dListEvents& events = {}) {
  for (int list = 0; list < kKpg25dLists; ++list) {
    const int low = file.ReadByte(Kpg25dPointerLowPosition(list));
    const int high = file.ReadByte(Kpg25dPointerHighPosition(list));
    if (events.pointer_read) events.pointer_read(list, low, high);
    if (low == kKpg25dAbsentMark || high == kKpg25dAbsentMark) {
      if (events.absent) events.absent(list);
      continue;
    }
    std::optional<std::int64_t> start = Kpg25dListStart(low, high);
    if (!start) Fail(kOverflow, place::kKpg25dListStart);
    const int length = file.ReadByte(Kpg25dLengthPosition(list));
    if (events.present) events.present(list, *start, length);
    for (int record = 0; record < length; ++record) {
      visit(Kpg25dRecord{list, record, *start + static_cast<std::int64_t>(kKpg25dRecordSize) * record});
    }
  }
}

}  // namespace orv
