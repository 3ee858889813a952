// Tunedit: the user picks a system and one of its groups, sees the group's RX
// and TX frequencies and types a new one, which is written into the open data
// file at once. One editor serves both packages; what differs between them is
// in tunedit_settings.h.
#include "dat/tunedit.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "dat/tunedit_frequency.h"
#include "dat/tunedit_settings.h"
#include "runtime/change_count.h"
#include "runtime/console.h"
#include "runtime/data_file.h"

namespace orv::dat {
namespace {

constexpr std::string_view kSystemPrompt = "Input a System number (1-32) or 0 to Quit";
constexpr std::string_view kGroupPrompt = "Input a Group number";
constexpr std::string_view kChoicePrompt =
    "Enter R to change RX, T to change TX, or Q / Enter to Quit:";
constexpr std::string_view kRxEntryLabel = "Enter RX Freq: (902-928mhz) ";
constexpr std::string_view kTxEntryLabel = "Enter TX Freq: (902-928mhz) ";

enum class State {
  kStart,
  kSystemPrompt,
  kSystemCheck,
  kBlockCheck,
  kGroupPrompt,
  kGroupSearch,
  kGroupDisplay,
  kFrequencyPrompt,
  kFrequencyWrite,
  kQuit
};

struct FoundGroup {
  int record;
  FieldBytes rx;
  FieldBytes tx;
};

class Editor {
 public:
  explicit Editor(const TuneditSettings& settings) : settings_(settings) {}

  void Run(bool& dat_handled) {
    State state = State::kStart;
    while (state != State::kQuit) {
      switch (state) {
        case State::kStart:
          dat_handled = true;
          state = Start();
          break;
        case State::kSystemPrompt: state = SystemPrompt(); break;
        case State::kSystemCheck: state = SystemCheck(); break;
        case State::kBlockCheck: state = BlockCheck(); break;
        case State::kGroupPrompt: state = GroupPrompt(); break;
        case State::kGroupSearch: state = GroupSearch(); break;
        case State::kGroupDisplay: state = GroupDisplay(); break;
        case State::kFrequencyPrompt: state = FrequencyPrompt(); break;
        case State::kFrequencyWrite: state = FrequencyWrite(); break;
        case State::kQuit: break;
      }
    }
    PrintText("Proccessing Complete.");
    PrintNumber(static_cast<double>(ChangeCount()));
    PrintLine("Change(s) made.");
  }

 private:
  State Start() {
    ClearScreen();
    PrintLine("");
    PrintLine(settings_.title_line);
    PrintLine(settings_.start_rule_line);
    PrintLine("");
    return State::kSystemPrompt;
  }

  State SystemPrompt() {
    float s = AskNumber(kSystemPrompt);
    // A fractional system number names no pointer table entry.
    if (s < 0 || s > kSystemCount || s != std::floor(s)) {
      PrintLine("Invalid system (1-32)");
      return State::kStart;
    }
    if (s == 0) return State::kQuit;
    system_ = static_cast<int>(s);
    return State::kSystemCheck;
  }

  State SystemCheck() {
    low_ = ReadByte(SystemPointerLowPosition(system_));
    high_ = ReadByte(SystemPointerHighPosition(system_));
    if (high_ == 0xFF) {
      PrintText("Not a valid system! ");
      return State::kSystemPrompt;
    }
    return State::kBlockCheck;
  }

  State BlockCheck() {
    if (low_ == 0xFF) {
      PrintText("Group Not found. ");
      return State::kSystemPrompt;
    }
    system_base_ = SystemBase(low_, high_, place::kTuneditSystemBase);
    const int type_byte = ReadByte(SystemTypePosition(settings_.variant, system_, system_base_));
    if (!IsConventionalSystem(type_byte)) {
      PrintText("Trunked System detected. ");
      return State::kSystemPrompt;
    }
    return State::kGroupPrompt;
  }

  State GroupPrompt() {
    if (edit_target_) return State::kGroupSearch;  // back after a write: same group
    group_ = AskNumber(kGroupPrompt);
    if (group_ < 1 || group_ > 240) {
      PrintText("Invalid Group Number. ");
      return State::kGroupPrompt;
    }
    return State::kGroupSearch;
  }

  // Every record is compared; a later record with the same number wins. A
  // record that does not lie wholly inside the file is not found, so an edit
  // never lengthens the file.
  State GroupSearch() {
    found_.reset();
    int count = ReadByte(GroupCountPosition(settings_.variant, system_, system_base_));
    std::int64_t size = RadioDataFileSize();
    for (int r = 0; r < count; ++r) {
      if (GroupNumberPosition(system_base_, r) + settings_.last_written_record_byte > size) break;
      if (ReadByte(GroupNumberPosition(system_base_, r)) != group_) continue;
      found_ = FoundGroup{r, ReadField(r, FrequencyField::kRx), ReadField(r, FrequencyField::kTx)};
    }
    if (!found_) {
      PrintText("Group Not found. ");
      return State::kSystemPrompt;
    }
    return State::kGroupDisplay;
  }

  FieldBytes ReadField(int r, FrequencyField field) {
    FieldBytes bytes{};
    for (int k = 4; k >= 1; --k) bytes[k - 1] = ReadByte(FieldBytePosition(system_base_, r, field, k));
    return bytes;
  }

  State GroupDisplay() {
    ClearScreen();
    PrintLine("");
    PrintLine(settings_.title_line);
    PrintLine(kFrequencyScreenRuleLine);
    PrintLine("");
    PrintText(settings_.heading);
    PrintNumber(system_);
    PrintText("  Group -");
    PrintNumber(group_);
    PrintLine("");
    PrintLine("");
    PrintText("        Rx Freq. : ");
    PrintToNextZone(FrequencyText(found_->rx));
    PrintText("        Tx Freq. : ");
    PrintLine(FrequencyText(found_->tx));

    edit_target_.reset();
    PrintLine("");
    std::string choice = AskText(kChoicePrompt);
    if (choice.empty() || choice == "Q" || choice == "q") return State::kStart;
    if (choice == "R" || choice == "r") edit_target_ = FrequencyField::kRx;
    if (choice == "T" || choice == "t") edit_target_ = FrequencyField::kTx;
    return edit_target_ ? State::kFrequencyPrompt : State::kGroupDisplay;
  }

  State FrequencyPrompt() {
    PrintText(*edit_target_ == FrequencyField::kRx ? kRxEntryLabel : kTxEntryLabel);
    EntryCheck check = CheckFrequencyEntry(AskText(""));
    switch (check.verdict) {
      case EntryVerdict::kNoChange:
        return State::kGroupDisplay;
      case EntryVerdict::kOutOfRange:
        PrintText("Invalid Freq. out of range. ");
        return State::kFrequencyPrompt;
      case EntryVerdict::kNotAStep:
        PrintText("Invailid Freq. Not a 12.5kc step. ");
        return State::kFrequencyPrompt;
      case EntryVerdict::kAccepted:
        break;
    }
    FieldBytes& entry = *edit_target_ == FrequencyField::kRx ? found_->rx : found_->tx;
    entry = EncodeDigits(DigitString(settings_.digit_order, check.filled));
    return State::kFrequencyWrite;
  }

  State FrequencyWrite() {
    FrequencyField field = *edit_target_;
    const FieldBytes& entry = field == FrequencyField::kRx ? found_->rx : found_->tx;
    for (int k = 1; k <= 4; ++k) {
      WriteByte(FieldBytePosition(system_base_, found_->record, field, k), entry[k - 1]);
    }
    if (settings_.rewrites_code_byte) {
      std::int64_t code = CodeBytePosition(system_base_, found_->record, field);
      if (ReadByte(code) == 0x33) WriteByte(code, 0x32);
    }
    AddChange();
    EntryDone();
    return State::kBlockCheck;  // same system; the pointer bytes are kept
  }

  const TuneditSettings& settings_;
  int system_ = 0;
  int low_ = 0;
  int high_ = 0;
  std::int64_t system_base_ = 0;
  float group_ = 0;
  std::optional<FoundGroup> found_;
  std::optional<FrequencyField> edit_target_;
};

}  // namespace

void Tunedit(DatVariant variant, bool& dat_handled) {
  Editor editor(TuneditSettingsFor(variant));
  editor.Run(dat_handled);
}

}  // namespace orv::dat
