// A KPG16D (TK-431) file as the viewer lists it: the entries of every block in
// use, by the converter's own walk, and their code words read as MHz.
#pragma once

#include "runtime/file_form.h"

namespace orv {

// The KPG25D reading of the code plus 0x8000: 935.0125 MHz at 0x1A41.
Reading Kpg16dCodeReading(int code);
Reading Kpg16dEntryReading(const EntryBytes& entry, const FileBytes& bytes);
void SurveyKpg16d(SurveyOut& out);

inline constexpr EntryForm kKpg16dEntryForm{CodeWordText, Kpg16dEntryReading};
// 16 blocks of 256 bytes.
inline constexpr FileForm kKpg16dForm{.survey = SurveyKpg16d, .fixed_length = 16 * 256};

}  // namespace orv
