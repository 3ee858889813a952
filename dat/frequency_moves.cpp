#include "dat/frequency_moves.h"

#include <array>

namespace orv::dat {
namespace {

bool Within(int value, int low, int high) { return low <= value && value <= high; }

MhzBytes MoveRx(MhzBytes b) {
  // Each rule sees what the one before left; one that fires moves M away
  // from 0x93, so no later rule can fire after it.
  if (b.m == 0x93 && Within(b.x, 0x50, 0x59)) b = {b.x + 0x20, 0x92};  // 935 -> 927
  if (b.m == 0x93 && Within(b.x, 0x60, 0x69)) b = {b.x + 0x30, 0x91};  // 936 -> 919
  if (b.m == 0x93 && Within(b.x, 0x70, 0x89)) b = {b.x - 0x70, 0x92};  // 937/938 -> 920/921
  if (b.m == 0x93 && Within(b.x, 0x90, 0x99)) b = {b.x - 0x30, 0x92};  // 939 -> 926
  return b;
}

MhzBytes MoveTx(MhzBytes b) {
  if (b.m == 0x89 && Within(b.x, 0x60, 0x6F)) b = {b.x - 0x40, 0x90};  // 896 -> 902
  if (b.m == 0x89 && Within(b.x, 0x70, 0x99)) b = {b.x, 0x90};         // 89x -> 90x
  if (b.m == 0x90 && b.x <= 0x09) b = {b.x + 0x30, 0x90};              // 900 -> 903
  return b;
}

// KPG35D MHz byte moves, each with the hundreds digit (M) it belongs to.
struct MhzByteMove {
  int x_from;
  int x_to;
  int m_from;
};
constexpr std::array<MhzByteMove, 10> kMhzByteMoves{{
    {0x35, 0x27, 0x09},  // 935 -> 927
    {0x36, 0x19, 0x09},  // 936 -> 919
    {0x37, 0x20, 0x09},  // 937 -> 920
    {0x38, 0x21, 0x09},  // 938 -> 921
    {0x39, 0x26, 0x09},  // 939 -> 926
    {0x96, 0x02, 0x08},  // 896 -> 902
    {0x97, 0x07, 0x08},  // 897 -> 907
    {0x98, 0x08, 0x08},  // 898 -> 908
    {0x99, 0x09, 0x08},  // 899 -> 909
    {0x00, 0x03, 0x09},  // 900 -> 903
}};

}  // namespace

MhzBytes MoveKpg49dField(FrequencyField field, MhzBytes bytes) {
  return field == FrequencyField::kRx ? MoveRx(bytes) : MoveTx(bytes);
}

MhzBytes MoveKpg35dField(MhzBytes bytes) {
  for (const MhzByteMove& move : kMhzByteMoves) {
    // Every move lands in 900-999 MHz, so the hundreds digit becomes 9.
    if (bytes.x == move.x_from && bytes.m == move.m_from) return {move.x_to, 0x09};
  }
  return bytes;
}

}  // namespace orv::dat
