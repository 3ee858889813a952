// The preview's first words: what the radio will transmit after the
// conversion, in one or two sentences whose numbers are the table's counts.
#pragma once

#include <map>
#include <string>

#include "view/entry_record.h"

namespace orv::view {

// What follows the verdict: the table with the warnings marked, only the
// rows that warn, or no table.
enum class TableBelow { kMarked, kWarningsOnly, kNone };

// counts: the entries of each status; trunked_moving: the moving ones that
// lie in trunked DAT systems; aside: a sentence said before what follows.
std::string VerdictOf(const std::map<EntryStatus, int>& counts, int trunked_moving,
                      TableBelow below, const std::string& aside = "");

}  // namespace orv::view
