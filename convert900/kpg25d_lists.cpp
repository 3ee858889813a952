#include "convert900/kpg25d_lists.h"

#include "runtime/failure.h"

namespace orv {
namespace {

bool FitsInt16(std::int32_t value) { return value >= -32768 && value <= 32767; }

}  // namespace

std::optional<std::int64_t> Kpg25dListStart(int pointer_low, int pointer_high) {
  // Worked in signed 16 bits: every intermediate must fit, or the list cannot be placed.
  std::int32_t value = pointer_high - 103;
  if (!FitsInt16(value)) return std::nullopt;
  value *= 256;
  if (!FitsInt16(value)) return std::nullopt;
  value += 279;
  if (!FitsInt16(value)) return std::nullopt;
  value += pointer_low;
  if (!FitsInt16(value)) return std::nullopt;
  return static_cast<std::int64_t>(value) + 1;
}

void WalkKpg25dLists(RadioDataFile& file, const std::function<void(const Kpg25dRecord&)>& visit,
                     const Kpg25dListEvents& events) {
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
      visit({list, record, *start + static_cast<std::int64_t>(kKpg25dRecordSize) * record});
    }
  }
}

}  // namespace orv
