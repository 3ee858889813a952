// How the batches move one DAT frequency field into 902-928 MHz. Only the
// field's FieldByte 3 (X) and FieldByte 4 (M) take part; the finer digits
// below them never change. The rules are windows over the two bytes taken as
// one word, M high (0x9355 is a KPG49D 935.5 MHz), looked at once per field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "dat/dat_layout.h"

namespace orv::dat {

struct MhzBytes {
  int x;  // FieldByte 3
  int m;  // FieldByte 4
  friend bool operator==(const MhzBytes&, const MhzBytes&) = default;
};

constexpr int MhzWord(const MhzBytes& bytes) { return bytes.m * 256 + bytes.x; }
constexpr MhzBytes MhzBytesOf(int word) { return {word & 0xFF, (word >> 8) & 0xFF}; }

// The words first to last (inclusive) move to `to` onwards, keeping their
// distance: X moves by a fixed amount and M takes one value.
struct MhzMove {
  int first;
  int last;
  int to;
};

// KPG49D (units of 10 Hz): RX 935-939 MHz and TX 896-900 MHz, by the rules
// R1-R4 and T1-T3.
inline constexpr std::array<MhzMove, 4> kKpg49dRxMoves{{
    {0x9350, 0x9359, 0x9270},  // R1: 935 -> 927
    {0x9360, 0x9369, 0x9190},  // R2: 936 -> 919
    {0x9370, 0x9389, 0x9200},  // R3: 937/938 -> 920/921
    {0x9390, 0x9399, 0x9260},  // R4: 939 -> 926
}};
inline constexpr std::array<MhzMove, 3> kKpg49dTxMoves{{
    {0x8960, 0x896F, 0x9020},  // T1: 896 -> 902
    {0x8970, 0x8999, 0x9070},  // T2: 897-899 -> 907-909
    {0x9000, 0x9009, 0x9030},  // T3: 900 -> 903
}};

// KPG35D (units of 100 Hz), RX and TX alike: 935-939 MHz and 896-900 MHz. A
// MHz byte moves only together with the hundreds digit it belongs to, so
// 850 MHz, or a field never filled in (all zero), stays as it is.
inline constexpr std::array<MhzMove, 10> kKpg35dMoves{{
    {0x0935, 0x0935, 0x0927},  // 935 -> 927
    {0x0936, 0x0936, 0x0919},  // 936 -> 919
    {0x0937, 0x0937, 0x0920},  // 937 -> 920
    {0x0938, 0x0938, 0x0921},  // 938 -> 921
    {0x0939, 0x0939, 0x0926},  // 939 -> 926
    {0x0896, 0x0896, 0x0902},  // 896 -> 902
    {0x0897, 0x0897, 0x0907},  // 897 -> 907
    {0x0898, 0x0898, 0x0908},  // 898 -> 908
    {0x0899, 0x0899, 0x0909},  // 899 -> 909
    {0x0900, 0x0900, 0x0903},  // 900 -> 903
}};

// The rules are tried in order, each on the word as the earlier ones left it.
// No rule moves a word into the window of a rule after it, so the first rule
// whose window holds the word is the only one that moves it.
template <std::size_t N>
constexpr bool NoMoveLandsInALaterWindow(const std::array<MhzMove, N>& moves) {
  for (std::size_t i = 0; i < N; ++i) {
    const int low = moves[i].to;
    const int high = moves[i].to + (moves[i].last - moves[i].first);
    for (std::size_t j = i + 1; j < N; ++j) {
      if (low <= moves[j].last && moves[j].first <= high) return false;
    }
  }
  return true;
}
static_assert(NoMoveLandsInALaterWindow(kKpg49dRxMoves));
static_assert(NoMoveLandsInALaterWindow(kKpg49dTxMoves));
static_assert(NoMoveLandsInALaterWindow(kKpg35dMoves));

// The rules of one table looked up in one step: from the lowest word any rule
// moves to the highest, what each word is moved by (0 for a word no rule
// moves). Made from the rules when the program is built.
template <std::size_t Span>
struct MhzMoveLookup {
  int low;
  std::array<std::int16_t, Span> by;
};

// (Plain loops: the web page's standard library has no std::ranges::min.)
template <std::size_t N>
constexpr int LowestMoved(const std::array<MhzMove, N>& moves) {
  int low = moves[0].first;
  for (const MhzMove& move : moves) low = move.first < low ? move.first : low;
  return low;
}
template <std::size_t N>
constexpr std::size_t MovedSpan(const std::array<MhzMove, N>& moves) {
  int high = moves[0].last;
  for (const MhzMove& move : moves) high = move.last > high ? move.last : high;
  return static_cast<std::size_t>(high - LowestMoved(moves) + 1);
}

template <std::size_t Span, std::size_t N>
constexpr MhzMoveLookup<Span> MakeMoveLookup(const std::array<MhzMove, N>& moves) {
  MhzMoveLookup<Span> lookup{LowestMoved(moves), {}};
  for (std::size_t i = 0; i < Span; ++i) {
    const int word = lookup.low + static_cast<int>(i);
    // The first rule whose window holds the word is the one that moves it.
    for (const MhzMove& move : moves) {
      if (word >= move.first && word <= move.last) {
        lookup.by[i] = static_cast<std::int16_t>(move.to - move.first);
        break;
      }
    }
  }
  return lookup;
}

inline constexpr auto kKpg49dRxLookup = MakeMoveLookup<MovedSpan(kKpg49dRxMoves)>(kKpg49dRxMoves);
inline constexpr auto kKpg49dTxLookup = MakeMoveLookup<MovedSpan(kKpg49dTxMoves)>(kKpg49dTxMoves);
inline constexpr auto kKpg35dLookup = MakeMoveLookup<MovedSpan(kKpg35dMoves)>(kKpg35dMoves);

template <std::size_t Span>
constexpr int MoveMhzWord(const MhzMoveLookup<Span>& lookup, int word) {
  const unsigned at = static_cast<unsigned>(word - lookup.low);
  return at < Span ? word + lookup.by[at] : word;
}

constexpr int MoveKpg49dWord(FrequencyField field, int word) {
  return field == FrequencyField::kRx ? MoveMhzWord(kKpg49dRxLookup, word)
                                      : MoveMhzWord(kKpg49dTxLookup, word);
}
constexpr int MoveKpg35dWord(int word) { return MoveMhzWord(kKpg35dLookup, word); }

constexpr MhzBytes MoveKpg49dField(FrequencyField field, MhzBytes bytes) {
  return MhzBytesOf(MoveKpg49dWord(field, MhzWord(bytes)));
}
constexpr MhzBytes MoveKpg35dField(MhzBytes bytes) {
  return MhzBytesOf(MoveKpg35dWord(MhzWord(bytes)));
}

}  // namespace orv::dat
