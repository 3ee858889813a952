#include "convert900/code_lowering.h"

namespace orv {
namespace {

bool InRule(const LoweringWindow& window, const LoweringRule& rule, const FlaggedCode& entry) {
  const int code = entry.high * 256 + entry.low;
  const int base = window.base_high * 256;
  return code >= base + rule.first_offset && code <= base + rule.last_offset;
}

// Byte by byte, one borrow from the high byte when the low byte goes below 0.
void Subtract(FlaggedCode& entry, int amount) {
  entry.high -= amount / 256;
  entry.low -= amount % 256;
  if (entry.low < 0) {
    entry.low += 256;
    entry.high -= 1;
  }
}

}  // namespace

bool FlagPairSet(const LoweringWindow& window, int flag) {
  return (flag & window.flag_pair_mask) == window.flag_pair_mask;
}

std::optional<FlaggedCode> LowerFlaggedCode(const LoweringWindow& window, FlaggedCode entry) {
  bool changed = false;
  // Each rule sees what the rules before it left; a result never lies in a
  // later rule's range, so at most one applies.
  for (const LoweringRule& rule : kLoweringRules) {
    if (!InRule(window, rule, entry)) continue;
    if (FlagPairSet(window, entry.flag)) {
      Subtract(entry, rule.flagged_amount);
      entry.flag -= 2;  // clears the lower bit of the pair, keeps the upper
    } else {
      Subtract(entry, rule.plain_amount);
    }
    changed = true;
  }
  if (!changed) return std::nullopt;
  return entry;
}

bool ConvertFlaggedEntry(RadioDataFile& file, const LoweringWindow& window,
                         const EntryBytes& bytes) {
  const std::int64_t low_position = bytes.frequency[0];
  const std::int64_t high_position = bytes.frequency[1];
  const std::int64_t flag_position = bytes.mark;
  FlaggedCode entry;
  entry.low = file.ReadByte(low_position);
  entry.high = file.ReadByte(high_position);
  entry.flag = file.ReadByte(flag_position);
  std::optional<FlaggedCode> lowered = LowerFlaggedCode(window, entry);
  if (!lowered) return false;
  file.WriteByte(low_position, lowered->low);
  file.WriteByte(high_position, lowered->high);
  file.WriteByte(flag_position, lowered->flag);
  return true;
}

}  // namespace orv
