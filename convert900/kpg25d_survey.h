// A KPG25D (TK-941, TK-940) file as the viewer lists it: its lists and their
// records, by the converter's own walk, and their code words read as MHz.
#pragma once

#include "runtime/file_form.h"

namespace orv {

// 851.0000 MHz at 0x8000, 12.5 kHz a step; codes below 0x8000 have no reading.
Reading Kpg25dCodeReading(int code);
Reading Kpg25dRecordReading(const EntryBytes& entry, const FileBytes& bytes);
void SurveyKpg25d(SurveyOut& out);

inline constexpr EntryForm kKpg25dRecordForm{CodeWordText, Kpg25dRecordReading};
inline constexpr FileForm kKpg25dForm{.survey = SurveyKpg25d};

}  // namespace orv
