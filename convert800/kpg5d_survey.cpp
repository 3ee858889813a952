/*
 * Lists every slot of a model's grid as a labelled entry and reads its code word as a frequency.
 */
#include "convert800/kpg5d_survey.h"

#include "convert800/kpg5d_grid.h"

namespace orv {
namespace {

void SurveyKpg5d(SurveyOut& out, const Kpg5dGrid& grid) {
  ForEachKpg5dSlot(grid, [&](int group, int slot, std::int64_t position) {
    out.Entry("group " + std::to_string(group) + " slot " + std::to_string(slot), kKpg5dSlotForm,
              Kpg5dSlotBytes(position));
  });
}

}  // namespace

// Code 31713 lies 719 steps below 32432: 719 times 12.5 kHz is 8.9875 MHz, giving 851.0125 MHz.
Reading Kpg5dCodeReading(int code) { return CodeStepReading(code, 32432, 860'000'000); }

Reading Kpg5dSlotReading(const EntryBytes& entry, const FileBytes& bytes) {
  return Kpg5dCodeReading(CodeWordOf(entry, bytes));
}

void SurveyTk930(SurveyOut& out) { SurveyKpg5d(out, kTk930Grid); }
void SurveyTk930Hd(SurveyOut& out) { SurveyKpg5d(out, kTk930HdGrid); }

}  // namespace orv
