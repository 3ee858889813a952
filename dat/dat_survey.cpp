/*
 * Lists a DAT file for the viewer: an area for each system and an entry for each RX and TX field,
 * in the order a batch visits them. One routine serves both packages; the variant picks the
 * positions and the entry form picks how a field reads as MHz. The shared walk drives it through
 * callbacks.
 */
#include "dat/dat_survey.h"

#include "dat/batch_extent.h"
#include "dat/dat_walk.h"
#include "platform/ascii.h"

namespace orv::dat {
namespace {

void SurveyDat(SurveyOut& out, DatVariant variant, const EntryForm& form) {
  // Measured against the whole file's length (the copy may be its start only).
  if (out.whole_file() && !BatchStaysInsideFile(out.file(), variant)) {
    out.Refuse("a system reaches past the end of the file");
  }
  const FileBytes& bytes = out.bytes();
  DatWalkEvents events;
  // The walk hands the pointer bytes to pointer_read alone, which runs first for each system; they
  // are kept here so that the absent and present callbacks can show them.
  int low = 0;
  int high = 0;
  events.pointer_read = [&](int s, int pointer_low, int pointer_high) {
    low = pointer_low;
    high = pointer_high;
    // Set before the pointer is judged, so the system is already named if opening it ends in an
    // Overflow.
    out.Current("system " + std::to_string(s) + " (pointer " + PointerText(low, high) + ")");
  };
  events.absent = [&](int s) {
    out.Area("system " + std::to_string(s), AbsentPointerText(low, high));
  };
  events.present = [&](int s, std::int64_t base, int group_count) {
    const int type = ByteAt(bytes, SystemTypePosition(variant, s, base));
    out.Area("system " + std::to_string(s),
             "pointer " + PointerText(low, high) + ", group count " + std::to_string(group_count) +
                 ", " + (IsConventionalSystem(type) ? "conventional" : "trunked") + " (type " +
                 Hex(static_cast<unsigned>(type), 2) + ")");
  };
  WalkDatFields(
      out.file(), variant,
      [&](const DatFieldPlace& f) {
        const int group = ByteAt(bytes, GroupNumberPosition(f.system_base, f.record));
        out.Entry("system " + std::to_string(f.system) + " record " + std::to_string(f.record) +
                      " group " + std::to_string(group) +
                      (f.field == FrequencyField::kRx ? " RX" : " TX"),
                  form, DatFieldBytes(variant, f.system_base, f.record, f.field));
      },
      events);
}

}  // namespace

// Bytes 50 12 55 93 are 93551250 units of 10 Hz, 935.5125 MHz.
Reading Kpg49dFieldReading(const EntryBytes& entry, const FileBytes& bytes) {
  return BcdFieldReading(FieldBytesOf(entry, bytes), kKpg49dUnitHz);
}

// Bytes 25 51 35 09 are 09355125 units of 100 Hz, the same 935.5125 MHz.
Reading Kpg35dFieldReading(const EntryBytes& entry, const FileBytes& bytes) {
  return BcdFieldReading(FieldBytesOf(entry, bytes), kKpg35dUnitHz);
}

void SurveyKpg49d(SurveyOut& out) { SurveyDat(out, DatVariant::kKpg49d, kKpg49dFieldForm); }
void SurveyKpg35d(SurveyOut& out) { SurveyDat(out, DatVariant::kKpg35d, kKpg35dFieldForm); }

}  // namespace orv::dat
