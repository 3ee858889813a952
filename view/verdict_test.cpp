#include "view/verdict.h"

#include <gtest/gtest.h>

namespace orv::view {
namespace {

using S = EntryStatus;

// The sentences for a table of counts: singular and plural, the parts left
// out when their count is 0, and what follows the verdict.
TEST(Verdict, SaysWhatTheCountsSay) {
  struct Case {
    std::map<EntryStatus, int> counts;
    int trunked;
    TableBelow below;
    std::string verdict;
  };
  const Case cases[] = {
      {{{S::kEmpty, 4}}, 0, TableBelow::kMarked, "Nothing to move: the file holds no channel."},
      {{{S::kStaysInBand, 3}, {S::kEmpty, 2}}, 0, TableBelow::kMarked,
       "Nothing to move: every channel is already in 902-928 MHz (the file looks converted)."},
      {{{S::kMovesIntoBand, 1}}, 0, TableBelow::kMarked,
       "1 of 1 frequency moves (1 into 902-928 MHz)."},
      {{{S::kMovesIntoBand, 8}, {S::kMovesToBandEdge, 1}, {S::kStaysInBand, 1},
        {S::kStaysOutsideBand, 2}},
       0, TableBelow::kMarked,
       "9 of 12 frequencies move (8 into 902-928 MHz, 1 to the band edge); 1 is already in the "
       "band; 2 stay outside the band. The warnings are marked below."},
      {{{S::kMovesOutsideBand, 2}, {S::kStaysAtBandEdge, 1}, {S::kStaysOutsideBand, 1}}, 0,
       TableBelow::kWarningsOnly,
       "2 of 4 frequencies move (2 outside the band); 1 is at the band edge; 1 stays outside the "
       "band. Only the rows that warn are listed below."},
      {{{S::kStaysInBand, 2}, {S::kStaysAtBandEdge, 2}}, 0, TableBelow::kNone,
       "Nothing moves; 2 are already in the band; 2 are at the band edge."},
      {{{S::kMovesIntoBand, 3}}, 1, TableBelow::kMarked,
       "3 of 3 frequencies move (3 into 902-928 MHz). Of the frequencies that move, 1 is in "
       "trunked systems (the batch moves them too)."},
  };
  for (const Case& c : cases) EXPECT_EQ(VerdictOf(c.counts, c.trunked, c.below), c.verdict);
}

}  // namespace
}  // namespace orv::view
