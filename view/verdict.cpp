#include "view/verdict.h"

#include <vector>

namespace orv::view {
namespace {

int CountOf(const std::map<EntryStatus, int>& counts, EntryStatus status) {
  const auto found = counts.find(status);
  return found == counts.end() ? 0 : found->second;
}

// "1 is already in the band", "2 stay outside the band".
std::string Clause(int count, const std::string& one, const std::string& many,
                   const std::string& rest) {
  return std::to_string(count) + " " + (count == 1 ? one : many) + " " + rest;
}

std::string Joined(const std::vector<std::string>& parts, const std::string& between) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : between) + part;
  return text;
}

}  // namespace

std::string VerdictOf(const std::map<EntryStatus, int>& counts, int trunked_moving,
                      TableBelow below, const std::string& aside) {
  const int into = CountOf(counts, EntryStatus::kMovesIntoBand);
  const int to_edge = CountOf(counts, EntryStatus::kMovesToBandEdge);
  const int outside = CountOf(counts, EntryStatus::kMovesOutsideBand);
  const int in_band = CountOf(counts, EntryStatus::kStaysInBand);
  const int at_edge = CountOf(counts, EntryStatus::kStaysAtBandEdge);
  const int stays_out = CountOf(counts, EntryStatus::kStaysOutsideBand);
  const int moving = into + to_edge + outside;
  const int frequencies = moving + in_band + at_edge + stays_out;
  if (frequencies == 0) return "Nothing to move: the file holds no channel.";
  if (moving == 0 && at_edge == 0 && stays_out == 0) {
    return "Nothing to move: every channel is already in 902-928 MHz (the file looks converted).";
  }
  std::string first;
  if (moving == 0) {
    first = "Nothing moves";
  } else {
    std::vector<std::string> where;
    if (into > 0) where.push_back(std::to_string(into) + " into 902-928 MHz");
    if (to_edge > 0) where.push_back(std::to_string(to_edge) + " to the band edge");
    if (outside > 0) where.push_back(std::to_string(outside) + " outside the band");
    first = std::to_string(moving) + " of " + std::to_string(frequencies) +
            (frequencies == 1 ? " frequency " : " frequencies ") + (moving == 1 ? "moves" : "move") +
            " (" + Joined(where, ", ") + ")";
  }
  std::vector<std::string> clauses = {first};
  if (in_band > 0) clauses.push_back(Clause(in_band, "is", "are", "already in the band"));
  if (at_edge > 0) clauses.push_back(Clause(at_edge, "is", "are", "at the band edge"));
  if (stays_out > 0) clauses.push_back(Clause(stays_out, "stays", "stay", "outside the band"));
  std::string text = Joined(clauses, "; ") + ".";
  if (trunked_moving > 0) {
    text += " Of the frequencies that move, " +
            Clause(trunked_moving, "is", "are", "in trunked systems (the batch moves them too).");
  }
  if (!aside.empty()) text += " " + aside;
  const int warnings = to_edge + outside + at_edge + stays_out;
  if (warnings > 0 && below == TableBelow::kMarked) text += " The warnings are marked below.";
  if (warnings > 0 && below == TableBelow::kWarningsOnly) {
    text += " Only the rows that warn are listed below.";
  }
  return text;
}

}  // namespace orv::view
