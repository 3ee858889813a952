// The lowering rules of the 900 MHz conventional radios (KPG16D and KPG25D
// files): a code word in a fixed window moves down into 902-928 MHz by an
// amount chosen by its sub-range and by a pair of bits of its flag byte.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "runtime/data_file.h"
#include "runtime/entry_bytes.h"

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
bool FlagPairSet(const LoweringWindow& window, int flag);

// The entry after the rules, or nothing when no rule matches (the entry is
// then left unwritten).
std::optional<FlaggedCode> LowerFlaggedCode(const LoweringWindow& window, FlaggedCode entry);

// Reads the entry's low, high and flag byte (in that order), and when a rule
// matches writes all three back in the same order, the flag byte even when
// unchanged. True when the entry was written.
bool ConvertFlaggedEntry(RadioDataFile& file, const LoweringWindow& window,
                         const EntryBytes& entry);

}  // namespace orv
