// A KPG5D (TK-930, TK-930HD) file as the viewer lists it: every slot of the
// model's grid, and their code words read as MHz.
#pragma once

#include "runtime/file_form.h"

namespace orv {

// 860.0000 MHz at 32432, 12.5 kHz a step (851-860 MHz lie below it).
Reading Kpg5dCodeReading(int code);
Reading Kpg5dSlotReading(const EntryBytes& entry, const FileBytes& bytes);
void SurveyTk930(SurveyOut& out);
void SurveyTk930Hd(SurveyOut& out);

inline constexpr EntryForm kKpg5dSlotForm{CodeWordText, Kpg5dSlotReading};
inline constexpr FileForm kTk930Form{.survey = SurveyTk930};
inline constexpr FileForm kTk930HdForm{.survey = SurveyTk930Hd};

}  // namespace orv
