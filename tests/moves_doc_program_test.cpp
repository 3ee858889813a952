// docs/data-files.md's tables of what moves where, in MHz, for each radio,
// worked out here from the converters' own rule tables and read with the
// viewer's own readings, so that the page a user reads cannot drift from
// what the program does. On a change of a rule, the test prints the tables to
// put in the page.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "convert800/kpg5d_grid.h"
#include "convert800/kpg5d_survey.h"
#include "convert800/tk940_steps.h"
#include "convert900/code_lowering.h"
#include "convert900/kpg16d_survey.h"
#include "convert900/kpg25d_survey.h"
#include "dat/dat_survey.h"
#include "dat/frequency_moves.h"
#include "view/entry_record.h"

namespace orv {
namespace {

using CodeReading = Reading (*)(int code);

std::string Mhz(const Reading& reading) { return MhzText(reading); }

std::string Span(const Reading& first, const Reading& last) {
  return Mhz(first) + "-" + Mhz(last);
}

// Where the moved range lands, in words, when not wholly inside the band.
std::string Lands(const Reading& first, const Reading& last) {
  std::vector<std::string> notes;
  if (!InBand(first) || !InBand(last)) {
    notes.push_back("partly outside the band");
  } else if (view::AtBandEdge(first) || view::AtBandEdge(last)) {
    notes.push_back(std::string("in the band, its ") + (view::AtBandEdge(first) ? "bottom" : "top") +
                    " at the band edge");
  }
  return notes.empty() ? "in the band" : notes[0];
}

// TK-431 and TK-941: each rule's window of codes, with the flag pair clear and set.
std::string LoweringTable(const LoweringWindow& window, CodeReading reading) {
  std::string table =
      "| Channels (MHz) | Flag pair clear: to | Flag pair set: to |\n|---|---|---|\n";
  const auto lowered = [&](int code, bool flagged) {
    const FlaggedCode entry{code & 0xFF, code >> 8, flagged ? window.flag_pair_mask : 0};
    const FlaggedCode result = LowerFlaggedCode(window, entry).value();
    return reading(result.high * 256 + result.low);
  };
  const int base = window.base_high * 256;
  for (const LoweringRule& rule : kLoweringRules) {
    const int first = base + rule.first_offset;
    const int last = base + rule.last_offset;
    table += "| " + Span(reading(first), reading(last)) + " | " +
             Span(lowered(first, false), lowered(last, false)) + " | " +
             Span(lowered(first, true), lowered(last, true)) + " |\n";
  }
  const int below = base + kLoweringRules.front().first_offset - 1;
  const int above = base + kLoweringRules.back().last_offset + 1;
  return table + "\nEverything else stays: " + Mhz(reading(below)) + " MHz and below, " +
         Mhz(reading(above)) + " MHz and above.\n";
}

// TK-930, TK-930HD and TK-940: windows of codes raised by a fixed amount.
std::string RaiseRow(const CodeMove& move, int first, CodeReading reading) {
  const Reading to_first = reading(RaiseCode({first & 0xFF, first >> 8}, move.amount).Code());
  const Reading to_last =
      reading(RaiseCode({move.last_code & 0xFF, move.last_code >> 8}, move.amount).Code());
  return "| " + Span(reading(first), reading(move.last_code)) + " | " + Span(to_first, to_last) +
         " | " + Lands(to_first, to_last) + " |\n";
}

constexpr char kRaiseHead[] = "| Channels (MHz) | To | Lands |\n|---|---|---|\n";

std::string Kpg5dTable() {
  std::string table = kRaiseHead;
  for (const CodeMove& move : kKpg5dMoves) table += RaiseRow(move, move.first_code, Kpg5dCodeReading);
  return table + "\nEverything else stays: " + Mhz(Kpg5dCodeReading(kKpg5dMoves.front().first_code - 1)) +
         " MHz and below, " + Mhz(Kpg5dCodeReading(kKpg5dMoves.back().last_code + 1)) +
         " MHz and above.\n";
}

std::string Tk940Table() {
  std::string table = kRaiseHead;
  // Codes below 0x8000 have no frequency: the rows start at 851.0000 MHz.
  for (const CodeMove& step : kTk940Steps) {
    table += RaiseRow(step, std::max(step.first_code, 0x8000), Kpg25dCodeReading);
  }
  return table + "\n" + Mhz(Kpg25dCodeReading(kTk940Steps.back().last_code + 1)) +
         " MHz and above stay. Codes below 851.0000 MHz (no frequency; an empty record's "
         "code 0000 among them) are raised too, some twice: convert a TK-940 file once.\n";
}

// A DAT field's MHz bytes as a word (M high), with the finer digits all 0
// or all 9, read in the package's unit.
Reading DatReading(int word, bool top, std::int64_t unit_hz) {
  const int fine = top ? 0x99 : 0x00;
  return BcdFieldReading({fine, fine, word & 0xFF, word >> 8}, unit_hz);
}

// The highest word of a window whose X byte is BCD (a window may end in
// bytes such as 0x6F, which are no frequency but move as well).
int LastBcdWord(int word) { return (word & 0x0F) > 9 ? (word & ~0x0F) | 0x09 : word; }

template <std::size_t N>
std::string DatRows(const std::string& field, const std::array<dat::MhzMove, N>& moves,
                    std::int64_t unit_hz) {
  std::string rows;
  for (const dat::MhzMove& move : moves) {
    const int last = LastBcdWord(move.last);
    const int to_last = move.to + (last - move.first);
    const Reading to_first_reading = DatReading(move.to, false, unit_hz);
    const Reading to_last_reading = DatReading(to_last, true, unit_hz);
    rows += "| " + field + " | " +
            Span(DatReading(move.first, false, unit_hz), DatReading(last, true, unit_hz)) +
            " | " + Span(to_first_reading, to_last_reading) + " | " +
            Lands(to_first_reading, to_last_reading) + " |\n";
  }
  return rows;
}

constexpr char kDatHead[] = "| Field | Frequencies (MHz) | To | Lands |\n|---|---|---|---|\n";

std::string Kpg49dTable() {
  return kDatHead + DatRows("RX", dat::kKpg49dRxMoves, dat::kKpg49dUnitHz) +
         DatRows("TX", dat::kKpg49dTxMoves, dat::kKpg49dUnitHz) +
         "\nEverything else stays (RX 930-934.99999 and 940 MHz and above, TX 901 MHz, all "
         "of 902-928 MHz). The rules are ranges of byte values: the bytes that are no BCD "
         "inside a range (such as TX 896 MHz's 0x6A-0x6F) move with it.\n";
}

std::string Kpg35dTable() {
  return kDatHead + DatRows("RX or TX", dat::kKpg35dMoves, dat::kKpg35dUnitHz) +
         "\nEverything else stays (901 MHz, 930-934.9999 and 940 MHz and above, all of "
         "902-928 MHz).\n";
}

struct RadioTable {
  std::string heading;
  std::string table;
};

std::vector<RadioTable> MovesTables() {
  return {{"### TK-431 (`.900`, KPG16D)", LoweringTable(kTk431Window, Kpg16dCodeReading)},
          {"### TK-941 (`.910`, KPG25D)", LoweringTable(kTk941Window, Kpg25dCodeReading)},
          {"### TK-940 (`.810`, KPG25D)", Tk940Table()},
          {"### TK-930 and TK-930HD (`.B80`, `.F80`, KPG5D)", Kpg5dTable()},
          {"### TK-481/981 (`.DAT`, KPG49D), the batch", Kpg49dTable()},
          {"### TK-481 (`.DAT`, KPG35D), the batch", Kpg35dTable()}};
}

std::string ReadDoc() {
  std::ifstream in(ORVANTIK_SOURCE_DIR "/docs/data-files.md");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(MovesDoc, DataFilesPageHoldsTheMovesOfEveryRadioAsTheRulesMakeThem) {
  const std::string doc = ReadDoc();
  ASSERT_FALSE(doc.empty()) << "docs/data-files.md not read";
  std::string all;
  for (const RadioTable& radio : MovesTables()) all += radio.heading + "\n\n" + radio.table + "\n";
  for (const RadioTable& radio : MovesTables()) {
    const std::string section = radio.heading + "\n\n" + radio.table;
    EXPECT_NE(doc.find(section), std::string::npos)
        << radio.heading << " differs; the tables as the rules make them:\n\n" << all;
  }
}

// A table put in the page by hand, for a radio whose rules this test does
// not work out, would go unchecked: each table of the section is one of the
// above.
TEST(MovesDoc, EveryTableOfTheSectionIsWorkedOutFromTheRules) {
  std::istringstream doc(ReadDoc());
  bool inside = false;
  int headings = 0;
  for (std::string line; std::getline(doc, line);) {
    if (line.rfind("## ", 0) == 0) inside = line == "## What moves where, in MHz";
    if (!inside || line.rfind("### ", 0) != 0) continue;
    ++headings;
    bool worked_out = false;
    for (const RadioTable& radio : MovesTables()) worked_out = worked_out || radio.heading == line;
    EXPECT_TRUE(worked_out) << line
                            << ": not worked out from the radio's rules (MovesTables in "
                               "tests/moves_doc_program_test.cpp)";
  }
  EXPECT_EQ(headings, static_cast<int>(MovesTables().size())) << "docs/data-files.md's tables of moves";
}

// The example a user checks first: TK-941 935.0125-935.9875 MHz.
TEST(MovesDoc, Tk941RowsAreTheRadiosOwnNumbers) {
  const std::string table = LoweringTable(kTk941Window, Kpg25dCodeReading);
  EXPECT_NE(table.find("| 935.0125-935.9875 | 927.0125-927.9875 | 902.0125-902.9875 |"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("Everything else stays: 935.0000 MHz and below"), std::string::npos)
      << table;
}

}  // namespace
}  // namespace orv
