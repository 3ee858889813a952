// The upward moves of the 800 MHz radios: a code word inside a window is
// raised by a fixed amount, 4080 (851-860 MHz up 51 MHz) or 4640 (860-870 MHz
// up 58 MHz), so that it lands in 902-928 MHz.
#pragma once

#include <optional>

namespace orv {

// A code word as its two bytes, held wide while computing.
struct CodeBytes {
  int low = 0;
  int high = 0;
  constexpr int Code() const { return high * 256 + low; }
  friend bool operator==(const CodeBytes&, const CodeBytes&) = default;
};

inline constexpr int kRaiseBy51MHz = 0x0FF0;
inline constexpr int kRaiseBy58MHz = 0x1220;

// A window of codes (inclusive) and what is added to a code inside it.
struct CodeMove {
  int first_code;
  int last_code;
  int amount;
};

constexpr bool InWindow(const CodeMove& move, const CodeBytes& code) {
  return code.Code() >= move.first_code && code.Code() <= move.last_code;
}

// Adds byte by byte with one carry into the high byte. The callers' windows
// keep the high byte below 256.
constexpr CodeBytes RaiseCode(const CodeBytes& code, int amount) {
  CodeBytes raised = code;
  raised.low += amount % 256;
  if (raised.low > 255) {
    raised.low -= 256;
    raised.high += 1;
  }
  raised.high += amount / 256;
  return raised;
}

// The raised code, or nothing when the code lies outside the move's window.
constexpr std::optional<CodeBytes> ApplyCodeMove(const CodeMove& move, const CodeBytes& code) {
  if (!InWindow(move, code)) return std::nullopt;
  return RaiseCode(code, move.amount);
}

}  // namespace orv
