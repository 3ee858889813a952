// What the page's Tunedit form asks of the module, as JSON for its script:
// the group records of a DAT file with whether Tunedit can edit each (and
// why not), and Tunedit's own answer to a typed frequency. Both come from the
// editor's rules in dat/, so the form never disagrees with the console.
#pragma once

#include <string>
#include <string_view>

#include "web/page_run.h"

namespace orv::web {

// [{"system":1,"record":0,"group":3,"rx":"935.5125","tx":"896.5125",
//   "editable":true,"why":""}, ...] in file order; [] for a file Tunedit does
// not open (not a DAT file of a package orvantik knows).
std::string TuneditGroupsJson(const std::string& name, const Bytes& bytes);

// {"verdict":"accepted"|"noChange"|"outOfRange"|"notAStep"|"redo",
//  "message":"Invailid Freq. Not a 12.5kc step. ","filled":"927.5100"}:
// the message exactly as the console prints it ("" for none), the entry as
// Tunedit fills it to four decimals ("" when it does not get that far).
std::string FrequencyCheckJson(std::string_view line);

}  // namespace orv::web
