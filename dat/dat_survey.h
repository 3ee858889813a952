// A DAT file as the viewer lists it: the systems and the RX and TX fields of
// their group records, by the batches' own walk, and the fields read as MHz in
// the unit of the package that wrote the file. The two packages are two forms
// of one model, told apart by their signatures.
#pragma once

#include "dat/dat_layout.h"
#include "runtime/file_form.h"

namespace orv::dat {

// KPG49D fields count 10 Hz, KPG35D fields 100 Hz.
inline constexpr std::int64_t kKpg49dUnitHz = 10;
inline constexpr std::int64_t kKpg35dUnitHz = 100;

Reading Kpg49dFieldReading(const EntryBytes& entry, const FileBytes& bytes);
Reading Kpg35dFieldReading(const EntryBytes& entry, const FileBytes& bytes);
void SurveyKpg49d(SurveyOut& out);
void SurveyKpg35d(SurveyOut& out);

inline constexpr EntryForm kKpg49dFieldForm{FieldBytesText, Kpg49dFieldReading};
inline constexpr EntryForm kKpg35dFieldForm{FieldBytesText, Kpg35dFieldReading};

// In the order the signatures are tested.
inline constexpr FileForm kDatForms[] = {
    {kKpg49dPackage.radio, kKpg49dPackage.package, "TK-481/981", &kKpg49dPackage.signature,
     SurveyKpg49d},
    {kKpg35dPackage.radio, kKpg35dPackage.package, "TK-481", &kKpg35dPackage.signature,
     SurveyKpg35d},
};

}  // namespace orv::dat
