// The lowering rules of the 900 MHz conventional radios (KPG16D and KPG25D
// files): a code word in a fixed window moves down into 902-928 MHz by an
// amount chosen by its sub-range and by a pair of bits of its flag byte.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/data_file.h"
#include "runtime/entry_access.h"
#include "runtime/entry_bytes.h"
#include "runtime/run.h"

namespace orv {

// One entry as read: code word bytes and flag byte, held wide while computing.
struct FlaggedCode {
  int low = 0;
  int high = 0;
  int flag = 0;
  friend bool operator==(const FlaggedCode&, const FlaggedCode&) = default;
};

// What tells one radio's rules from the other's: the high byte at which the
// window begins and the two flag bits that choose the flagged amounts.
struct LoweringWindow {
  int base_high;
  int flag_pair_mask;
};

inline constexpr LoweringWindow kTk431Window{26, 0x12};   // codes 0x1A41 to 0x1BCF
inline constexpr LoweringWindow kTk941Window{154, 0x06};  // codes 0x9A41 to 0x9BCF

// One sub-range of the window, as code offsets from base_high × 256, with the
// amount taken off when the flag pair is clear and when it is set.
struct LoweringRule {
  char name;
  int first_offset;
  int last_offset;
  int plain_amount;
  int flagged_amount;
};

inline constexpr std::array<LoweringRule, 3> kLoweringRules{{
    {'A', 0x041, 0x08F, 0x0280, 0x0A50},
    {'B', 0x090, 0x17F, 0x0550, 0x0910},
    {'C', 0x180, 0x1CF, 0x0410, 0x0B40},
}};

// Both bits of the pair must be set; one alone counts as clear.
constexpr bool FlagPairSet(const LoweringWindow& window, int flag) {
  return (flag & window.flag_pair_mask) == window.flag_pair_mask;
}

// The entry after the rules, or nothing when no rule matches (the entry is
// then left unwritten). Inline: it runs once for every entry of a file.
constexpr std::optional<FlaggedCode> LowerFlaggedCode(const LoweringWindow& window,
                                                      FlaggedCode entry) {
  bool changed = false;
  // Each rule sees what the rules before it left; a result never lies in a
  // later rule's range, so at most one applies.
  // Unrolled, each rule's bounds and amounts become constants in the code: without
  // it g++ walks the array for every entry (the worst TK-941 file took 949,868
  // instructions instead of 575,122).
#pragma GCC unroll 8
  for (const LoweringRule& rule : kLoweringRules) {
    const int code = entry.high * 256 + entry.low;
    const int base = window.base_high * 256;
    if (code < base + rule.first_offset || code > base + rule.last_offset) continue;
    const bool flagged = FlagPairSet(window, entry.flag);
    const int amount = flagged ? rule.flagged_amount : rule.plain_amount;
    // Byte by byte, one borrow from the high byte when the low byte goes below 0.
    entry.high -= amount / 256;
    entry.low -= amount % 256;
    if (entry.low < 0) {
      entry.low += 256;
      entry.high -= 1;
    }
    if (flagged) entry.flag -= 2;  // clears the lower bit of the pair, keeps the upper
    changed = true;
  }
  if (!changed) return std::nullopt;
  return entry;
}

// Reads the entry's low, high and flag byte (in that order), and when a rule
// matches writes all three back in the same order, the flag byte even when
// unchanged. Always inline, clang (and so the web page) included, so that the
// entry's bytes stay in registers in the layout's loop.
[[gnu::always_inline]] inline void ConvertFlaggedEntry(EntryInCopy& entry_bytes, const LoweringWindow& window,
                                                       const EntryBytes& bytes) {
  const std::int64_t low_position = bytes.frequency[0];
  const std::int64_t high_position = bytes.frequency[1];
  const std::int64_t flag_position = bytes.mark;
  FlaggedCode entry;
  entry.low = entry_bytes.Read(low_position);
  entry.high = entry_bytes.Read(high_position);
  entry.flag = entry_bytes.Read(flag_position);
  std::optional<FlaggedCode> lowered = LowerFlaggedCode(window, entry);
  if (!lowered) return;
  entry_bytes.Write(low_position, lowered->low);
  entry_bytes.Write(high_position, lowered->high);
  entry_bytes.Write(flag_position, lowered->flag);
}

// A whole run of a lowering converter: the heading, the file opened, every
// entry the layout's walk(file, lower) hands to lower(EntryBytes) lowered by
// the window's rules, the file closed, and "Process Complete".
template <typename Walk>
void RunLoweringConverter(Run& run, const std::string& data_file_name, std::string_view radio,
                          const LoweringWindow& window, Walk&& walk) {
  PrintHeadingLine(run, radio);
  RadioDataFile& file = run.file;
  file.Open(data_file_name);
  walk(file, [&file, &window](const EntryBytes& bytes) {
    ConvertEntry(file, bytes, [&](EntryInCopy& entry) { ConvertFlaggedEntry(entry, window, bytes); });
  });
  CloseAndPrintCompletionLine(run);
}

}  // namespace orv
