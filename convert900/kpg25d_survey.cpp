/*
 * Walks a KPG25D file's lists and passes each pointer, list and record to a SurveyOut, which gets
 * byte positions for records, while kKpg25dRecordForm supplies the functions that turn the bytes
 * into text and a frequency.
 */
#include "convert900/kpg25d_survey.h"

#include "convert900/kpg25d_lists.h"

namespace orv {

Reading Kpg25dCodeReading(int code) {
  if (code < 0x8000) return {};
  // 0x8FF1 lies 0x0FF1 = 4081 steps above the base: 851,000,000 + 4081 * 12,500 Hz = 902.0125 MHz.
  return CodeStepReading(code, 0x8000, 851'000'000);
}

Reading Kpg25dRecordReading(const EntryBytes& entry, const FileBytes& bytes) {
  return Kpg25dCodeReading(CodeWordOf(entry, bytes));
}

void SurveyKpg25d(SurveyOut& out) {
  // The walk calls pointer_read before absent or present, so both handlers find their own list's
  // pointer bytes here.
  int low = 0;
  int high = 0;
  Kpg25dListEvents events;
  events.pointer_read = [&](int list, int pointer_low, int pointer_high) {
    low = pointer_low;
    high = pointer_high;
    out.Current("list " + std::to_string(list) + " (pointer " + PointerText(low, high) + ")");
  };
  events.absent = [&](int list) {
    out.Area("list " + std::to_string(list), AbsentPointerText(low, high));
  };
  events.present = [&](int list, std::int64_t start, int length) {
    out.Area("list " + std::to_string(list), "pointer " + PointerText(low, high) + ", length " +
                                                 std::to_string(length) + ", from position " +
                                                 std::to_string(start));
  };
  WalkKpg25dLists(
      out.file(),
      [&](const Kpg25dRecord& r) {
        out.Entry("list " + std::to_string(r.list) + " record " + std::to_string(r.record),
                  kKpg25dRecordForm, Kpg25dRecordBytes(r));
      },
      events);
}

}  // namespace orv
