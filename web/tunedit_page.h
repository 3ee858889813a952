// What the page's Tunedit form asks of the module, as JSON for its script:
// the group records of a DAT file with whether Tunedit can edit each (and
// why not), and Tunedit's own answer to a typed frequency. Both come from the
// editor's rules in dat/, so the form never disagrees with the console.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "web/page_run.h"

namespace orv::web {

// [{"system":1,"record":0,"group":3,"rx":"935.5125","tx":"896.5125",
//   "rxAt":234,"txAt":238,"editable":true,"why":""}, ...] in file order, rxAt
// and txAt the first positions of the fields (the tables' Position); [] for a
// file Tunedit does not open (not a DAT file of a package orvantik knows).
std::string TuneditGroupsJson(const std::string& name, const Bytes& bytes);

// {"verdict":"accepted"|"noChange"|"outOfRange"|"notAStep"|"redo",
//  "message":"Invailid Freq. Not a 12.5kc step. ","filled":"927.5100"}:
// the message exactly as the console prints it ("" for none), the entry as
// Tunedit fills it to four decimals ("" when it does not get that far).
std::string FrequencyCheckJson(std::string_view line);

// The preview of the copy (CopyJsonForPage's object) holding only the
// entries that begin at the given positions: after a Save, the page redraws
// just the row of the group edited.
std::string CopyRowsJson(const std::string& name, const Bytes& bytes, const Bytes& copy,
                         const std::vector<std::int64_t>& firsts);

}  // namespace orv::web
