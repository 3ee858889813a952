/*
 * Tests a code against a move's inclusive window and raises it by the move's amount, or yields
 * nothing outside it.
 */
#include "convert800/code_raise.h"

namespace orv {

bool InWindow(const CodeMove& move, const CodeBytes& code) {
  return code.Code() >= move.first_code && code.Code() <= move.last_code;
}

CodeBytes RaiseCode(const CodeBytes& code, int amount) {
  CodeBytes raised = code;
  raised.low += amount % 256;
  // 0x7BE1 raised by 0x0FF0: low 225 + 240 = 465 becomes 209 with a carry, giving 0x8BD1.
  if (raised.low > 255) {
    raised.low -= 256;
    raised.high += 1;
  }
  raised.high += amount / 256;
  return raised;
}

std::optional<CodeBytes> ApplyCodeMove(const CodeMove& move, const CodeBytes& code) {
  if (!InWindow(move, code)) return std::nullopt;
  return RaiseCode(code, move.amount);
}

}  // namespace orv
