/*
 * Lists a DAT file for the viewer: SurveyDat gives WalkDatFields a visitor and three event
 * handlers, which pass what they meet to SurveyOut. A system's pointer handler runs first, then
 * the absent or the present one, then the visits of its fields. What the handlers learn reaches
 * the later calls through SurveyDat's local variables, so their order matters.
 */
#include "dat/dat_survey.h"

#include "dat/batch_extent.h"
#include "dat/dat_walk.h"
#include "platform/ascii.h"

namespace orv::dat {
namespace {

// KPG49D keeps a name of 10 bytes for each system (block bytes 3 to 12) and
// each group (record bytes 15 to 24); orvantik never reads or writes them.
inline constexpr int kNameLength = 10;
constexpr std::int64_t SystemNamePosition(std::int64_t base) { return base + 3; }
constexpr std::int64_t GroupNamePosition(std::int64_t base, int r) {
  return GroupNumberPosition(base, r) + 15;
}

// Expects 0 to 255: where char is signed, an uncast 0xFF would arrive as -1 and not count as
// padding.
constexpr bool IsNamePadding(int byte) { return byte == ' ' || byte == 0xFF || byte == 0x00; }

// Padding is cut from the end, but just spaces from the front: two spaces, "OPS" and five 0xFF
// give "OPS". A 0x00 or 0xFF left before the last character makes the whole name empty, as does a
// field of nothing but padding.
std::string NameAt(const FileBytes& bytes, DatVariant variant, std::int64_t first) {
  // KPG35D files keep names too, but where is not known.
  if (variant != DatVariant::kKpg49d) return "";
  std::string name;
  for (int k = 0; k < kNameLength; ++k) name += static_cast<char>(ByteAt(bytes, first + k));
  while (!name.empty() && IsNamePadding(static_cast<unsigned char>(name.back()))) name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(name.begin());
  for (char c : name) {
    // A byte that is no printable ASCII: not a name, or one we cannot show.
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return "";
  }
  return name;
}

void SurveyDat(SurveyOut& out, DatVariant variant, const EntryForm& form) {
  // Measured against the whole file's length (the copy may be its start only).
  if (out.whole_file() && !BatchStaysInsideFile(out.file(), variant)) {
    out.Refuse("a system reaches past the end of the file");
  }
  const FileBytes& bytes = out.bytes();
  DatWalkEvents events;
  int low = 0;
  int high = 0;
  // Set when a present system is met and used by the visits of its records until the next present
  // system replaces them.
  bool trunked = false;
  std::string system_name;
  // Called before the pointer is judged, so Current already has this system and pointer if forming
  // its base ends the walk with "Overflow".
  events.pointer_read = [&](int s, int pointer_low, int pointer_high) {
    low = pointer_low;
    high = pointer_high;
    out.Current("system " + std::to_string(s) + " (pointer " + PointerText(low, high) + ")");
  };
  events.absent = [&](int s) {
    out.Area("system " + std::to_string(s), AbsentPointerText(low, high));
  };
  events.present = [&](int s, std::int64_t base, int group_count) {
    const int type = ByteAt(bytes, SystemTypePosition(variant, s, base));
    trunked = !IsConventionalSystem(type);
    system_name = NameAt(bytes, variant, SystemNamePosition(base));
    const std::string name = system_name.empty() ? "" : "name \"" + system_name + "\", ";
    out.Area("system " + std::to_string(s),
             name + "pointer " + PointerText(low, high) + ", group count " +
                 std::to_string(group_count) + ", " + (trunked ? "trunked" : "conventional") +
                 " (type " + Hex(static_cast<unsigned>(type), 2) + ")");
  };
  WalkDatFields(
      out.file(), variant,
      [&](const DatFieldPlace& f) {
        const int group = ByteAt(bytes, GroupNumberPosition(f.system_base, f.record));
        // RX is visited first in each record, so this gives one Group per record, ahead of its two
        // entries.
        if (f.field == FrequencyField::kRx) {
          out.Group({f.system, f.record, group, trunked, system_name,
                     NameAt(bytes, variant, GroupNamePosition(f.system_base, f.record)),
                     DatFieldBytes(variant, f.system_base, f.record, FrequencyField::kRx),
                     DatFieldBytes(variant, f.system_base, f.record, FrequencyField::kTx)});
        }
        out.Entry("system " + std::to_string(f.system) + " record " + std::to_string(f.record) +
                      " group " + std::to_string(group) +
                      (f.field == FrequencyField::kRx ? " RX" : " TX"),
                  form, DatFieldBytes(variant, f.system_base, f.record, f.field));
      },
      events);
}

}  // namespace

Reading Kpg49dFieldReading(const EntryBytes& entry, const FileBytes& bytes) {
  return BcdFieldReading(FieldBytesOf(entry, bytes), kKpg49dUnitHz);
}

// Bytes 25 51 35 09, lowest first, are 9355125 units of 100 Hz: 935.5125 MHz.
Reading Kpg35dFieldReading(const EntryBytes& entry, const FileBytes& bytes) {
  return BcdFieldReading(FieldBytesOf(entry, bytes), kKpg35dUnitHz);
}

// Variant and form must belong together: the variant places the bytes, the form sets their unit,
// and a mixed pair would be wrong tenfold.
void SurveyKpg49d(SurveyOut& out) { SurveyDat(out, DatVariant::kKpg49d, kKpg49dFieldForm); }
void SurveyKpg35d(SurveyOut& out) { SurveyDat(out, DatVariant::kKpg35d, kKpg35dFieldForm); }

}  // namespace orv::dat
