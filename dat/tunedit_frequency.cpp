#include "dat/tunedit_frequency.h"

#include <cmath>
#include <optional>

#include "platform/ascii.h"
#include "platform/console_io.h"
#include "runtime/console_reply.h"

namespace orv::dat {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only "ddd" or "ddd." with up to four decimals can be filled and split into
// digit pairs; any other spelling of an in-range value would write bytes
// that are no frequency at all.
bool HasEntryForm(std::string_view text) {
  if (text.size() < 3 || text.size() > 8) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    if (!IsDigit(text[i])) return false;
  }
  if (text.size() == 3) return true;
  if (text[3] != '.') return false;
  for (std::size_t i = 4; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
  }
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string FrequencyText(const FieldBytes& field) {
  // The top byte gets no leading zero, which lets both digit orders end in the same seven
  // characters: 0x93, 0x55, 0x12, 0x50 gives "93551250", cut to "9355125", and 0x09, 0x35, 0x51,
  // 0x25 gives "9355125" at once.
  std::string t = Hex(static_cast<unsigned>(field[3]), 1);
  for (int k = 3; k >= 1; --k) {
    int b = field[k - 1];
    if (b < 10) t += '0';
    t += Hex(static_cast<unsigned>(b), 1);
  }
  t.resize(std::min<std::size_t>(t.size(), 7));
  // t holds at least four characters: one for FieldByte 4, one for each other.
  return t.substr(0, 3) + "." + t.substr(t.size() - 4);
}

EntryCheck CheckFrequencyEntry(std::string_view reply) {
  std::string_view text = TrimBlanks(reply);
  float value = static_cast<float>(ReadNumberFromText(text));
  if (value == 0) return {EntryVerdict::kNoChange, {}};
  if (value < 902 || value > 928 || !HasEntryForm(text)) return {EntryVerdict::kOutOfRange, {}};

  std::string filled(text);
  if (filled.size() == 3) filled += ".0000";
  if (filled.size() == 4) filled += "0000";
  if (filled.size() == 5) filled += "000";
  if (filled.size() == 6) filled += "00";
  if (filled.size() == 7) filled += "0";

  double decimals = ReadNumberFromText(std::string_view(filled).substr(filled.size() - 4));
  double steps = decimals / 125;
  if (steps != std::floor(steps)) return {EntryVerdict::kNotAStep, filled};
  return {EntryVerdict::kAccepted, filled};
}

EntryCheck CheckFrequencyLine(std::string_view line) {
  // The console keeps the first kLongestReply bytes of a line, then cuts its item.
  std::optional<std::string> item = CutReplyItem(line.substr(0, platform::kLongestReply));
  if (!item) return {EntryVerdict::kRedo, {}};
  return CheckFrequencyEntry(*item);
}

std::string_view EntryRefusal(EntryVerdict verdict) {
  switch (verdict) {
    case EntryVerdict::kRedo: return "Redo from start";  // the console's own line for a second item
    case EntryVerdict::kOutOfRange: return "Invalid Freq. out of range. ";
    case EntryVerdict::kNotAStep: return "Invailid Freq. Not a 12.5kc step. ";
    case EntryVerdict::kNoChange:
    case EntryVerdict::kAccepted: break;
  }
  return "";
}

std::string DigitString(DigitOrder order, std::string_view filled) {
  std::string mhz(filled.substr(0, 3));
  std::string decimals(filled.substr(filled.size() - 4));
  switch (order) {
    case DigitOrder::kTenHertzDigitLast:
      return mhz + decimals + "0";
    case DigitOrder::kThousandMegahertzDigitFirst:
      return "0" + mhz + decimals;
  }
  return {};
}

FieldBytes EncodeDigits(std::string_view digits) {
  FieldBytes field{};
  for (int pair = 1; pair <= 4; ++pair) {
    int v = (digits[2 * (pair - 1)] - '0') * 10 + (digits[2 * (pair - 1) + 1] - '0');
    // Packs two decimal digits into one BCD byte. "90251250" yields 0x90, 0x25, 0x12, 0x50 from
    // field[3] down to field[0].
    field[4 - pair] = (v / 10) * 16 + v % 10;
  }
  return field;
}

}  // namespace orv::dat
