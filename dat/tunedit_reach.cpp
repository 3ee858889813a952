#include "dat/tunedit_reach.h"

#include "dat/tunedit_settings.h"
#include "runtime/failure.h"

namespace orv::dat {
namespace {

// The base as Tunedit forms it; none where Tunedit stops with "Overflow".
bool TuneditBase(int low, int high, std::int64_t& base) {
  try {
    base = SystemBase(low, high, place::kTuneditSystemBase);
    return true;
  } catch (const Failure&) {
    base = WideSystemBase(low, high);
    return false;
  }
}

}  // namespace

std::vector<TuneditGroup> TuneditGroups(const FileBytes& bytes, DatVariant variant) {
  const TuneditSettings& settings = TuneditSettingsFor(variant);
  const auto size = static_cast<std::int64_t>(bytes.size());
  std::vector<TuneditGroup> groups;
  for (int s = 1; s <= kSystemCount; ++s) {
    const int low = ByteAt(bytes, SystemPointerLowPosition(s));
    const int high = ByteAt(bytes, SystemPointerHighPosition(s));
    if (SystemIsAbsent(low, high)) continue;
    std::int64_t base = 0;
    const bool fits = TuneditBase(low, high, base);
    const bool conventional = IsConventionalSystem(ByteAt(bytes, SystemTypePosition(variant, s, base)));
    const int count = ByteAt(bytes, GroupCountPosition(variant, s, base));
    const std::size_t first = groups.size();
    for (int r = 0; r < count && GroupNumberPosition(base, r) <= size; ++r) {
      TuneditGroup group;
      group.system = s;
      group.record = r;
      group.group_number = ByteAt(bytes, GroupNumberPosition(base, r));
      const EntryBytes rx = DatFieldBytes(variant, base, r, FrequencyField::kRx);
      const EntryBytes tx = DatFieldBytes(variant, base, r, FrequencyField::kTx);
      group.rx = FieldBytesOf(rx, bytes);
      group.tx = FieldBytesOf(tx, bytes);
      group.rx_at = rx.frequency[0];
      group.tx_at = tx.frequency[0];
      if (!fits) group.reach = TuneditReach::kOverflow;
      else if (!conventional) group.reach = TuneditReach::kTrunked;
      else if (!IsTuneditGroupNumber(group.group_number)) group.reach = TuneditReach::kGroupNumber;
      else if (!TuneditRecordInsideFile(settings, base, r, size)) group.reach = TuneditReach::kPastEnd;
      groups.push_back(group);
    }
    // The last record found with a number wins: every earlier one with it is hidden.
    int last_with[256];
    for (int& r : last_with) r = -1;
    for (std::size_t i = groups.size(); i-- > first;) {
      TuneditGroup& group = groups[i];
      if (group.reach != TuneditReach::kEditable) continue;
      int& last = last_with[group.group_number];
      if (last < 0) {
        last = group.record;
      } else {
        group.reach = TuneditReach::kNumberUsedLater;
        group.later_record = last;
      }
    }
  }
  return groups;
}

std::string TuneditReachText(const TuneditGroup& group) {
  const std::string number = std::to_string(group.group_number);
  switch (group.reach) {
    case TuneditReach::kEditable: return "";
    case TuneditReach::kOverflow:
      return "this system lies further into the file than Tunedit can reach (it stops with \"Overflow\")";
    case TuneditReach::kTrunked:
      return "a trunked system: Tunedit edits conventional systems only";
    case TuneditReach::kGroupNumber:
      return group.group_number == 0xFF
                 ? "an unused record (group 255): Tunedit finds groups 1 to 240 only"
                 : "group " + number + ": Tunedit finds groups 1 to 240 only";
    case TuneditReach::kPastEnd:
      return "the record runs past the end of the file: Tunedit does not find it";
    case TuneditReach::kNumberUsedLater:
      return "group " + number + " again in record " + std::to_string(group.later_record) +
             ": Tunedit edits that later record";
  }
  return "";
}

}  // namespace orv::dat
