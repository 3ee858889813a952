/*
 * Lists a KPG16D file for the viewer: each entry of a block in use is reported with its bytes, and
 * each skipped block as an area showing its lead byte in hex.
 */
#include "convert900/kpg16d_survey.h"

#include "convert900/kpg16d_layout.h"
#include "convert900/kpg25d_survey.h"
#include "platform/ascii.h"

namespace orv {

// The form spells its length out as 16 * 256; the build stops if the layout constants part from
// it.
static_assert(kKpg16dForm.fixed_length == kKpg16dBlocks * kKpg16dBlockSize);

Reading Kpg16dCodeReading(int code) { return Kpg25dCodeReading(code + 0x8000); }

Reading Kpg16dEntryReading(const EntryBytes& entry, const FileBytes& bytes) {
  return Kpg16dCodeReading(CodeWordOf(entry, bytes));
}

void SurveyKpg16d(SurveyOut& out) {
  WalkKpg16dEntries(
      out.file(),
      [&](const Kpg16dEntry& e) {
        out.Entry("block " + std::to_string(e.block) + " entry " + std::to_string(e.entry),
                  kKpg16dEntryForm, Kpg16dEntryBytes(e));
      },
      [&](int block, int lead_byte) {
        out.Area("block " + std::to_string(block),
                 "skipped (lead byte " + Hex(static_cast<unsigned>(lead_byte), 2) + ")");
      });
}

}  // namespace orv
