// Tunedit: the user picks a system and one of its groups, sees the group's RX
// and TX frequencies and types a new one, which reaches the open data file
// before the next prompt. One editor serves both packages; what differs between them is
// in tunedit_settings.h.
#include "dat/tunedit.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "dat/tunedit_frequency.h"
#include "dat/tunedit_settings.h"

namespace orv::dat {
namespace {

constexpr std::string_view kSystemQuestion = "Input a System number (1-32) or 0 to Quit";
constexpr std::string_view kGroupQuestion = "Input a Group number";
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
  Editor(Run& run, const TuneditSettings& settings)
      : console_(run.console), file_(run.file), change_count_(run.change_count), settings_(settings) {}

  void Edit() {
    State state = State::kStart;
    while (state != State::kQuit) {
      switch (state) {
        case State::kStart: state = Start(); break;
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
    file_.SaveToMedium();
    console_.PrintText("Proccessing Complete.");
    console_.PrintNumber(static_cast<double>(change_count_));
    console_.PrintLine("Change(s) made.");
  }

 private:
  State Start() {
    console_.ClearScreen();
    console_.PrintLine("");
    console_.PrintLine(settings_.title_line);
    console_.PrintLine(settings_.start_rule_line);
    console_.PrintLine("");
    return State::kSystemPrompt;
  }

  State SystemPrompt() {
    float s = console_.AskNumber(kSystemQuestion);
    // A fractional system number names no pointer table entry.
    if (s < 0 || s > kSystemCount || s != std::floor(s)) {
      console_.PrintLine("Invalid system (1-32)");
      return State::kStart;
    }
    if (s == 0) return State::kQuit;
    system_ = static_cast<int>(s);
    resume_.reset();
    return State::kSystemCheck;
  }

  State SystemCheck() {
    low_ = file_.ReadByte(SystemPointerLowPosition(system_));
    high_ = file_.ReadByte(SystemPointerHighPosition(system_));
    if (high_ == 0xFF) {
      console_.PrintText("Not a valid system! ");
      return State::kSystemPrompt;
    }
    return State::kBlockCheck;
  }

  State BlockCheck() {
    if (low_ == 0xFF) {
      console_.PrintText("Group Not found. ");
      return State::kSystemPrompt;
    }
    system_base_ = SystemBase(low_, high_, place::kTuneditSystemBase);
    const int type_byte = file_.ReadByte(SystemTypePosition(settings_.variant, system_, system_base_));
    if (!IsConventionalSystem(type_byte)) {
      console_.PrintText("Trunked System detected. ");
      return State::kSystemPrompt;
    }
    return State::kGroupPrompt;
  }

  // Another program may change the file while a question waits: after every
  // reply the group is found again from the file as it is then, its system's
  // pointer, type byte and group count read anew, and the user sees what a
  // system or group chosen now would show. Then the editor goes on with next.
  State FindAgain(State next) {
    resume_ = next;
    return State::kSystemCheck;
  }

  State GroupPrompt() {
    // Found again, or back after an edit (the field chosen stays chosen, so
    // the next system chosen is searched for the same group): no question.
    if (resume_ || edit_target_) return State::kGroupSearch;
    group_ = console_.AskNumber(kGroupQuestion);
    if (!IsTuneditGroupNumber(group_)) {
      console_.PrintText("Invalid Group Number. ");
      return State::kGroupPrompt;
    }
    return State::kGroupSearch;
  }

  // Every record is compared; a later record with the same number wins. A
  // record that does not lie wholly inside the file is not found, so an edit
  // never lengthens the file.
  State GroupSearch() {
    found_.reset();
    int count = file_.ReadByte(GroupCountPosition(settings_.variant, system_, system_base_));
    std::int64_t size = file_.Size();
    for (int r = 0; r < count; ++r) {
      if (!TuneditRecordInsideFile(settings_, system_base_, r, size)) break;
      if (file_.ReadByte(GroupNumberPosition(system_base_, r)) != group_) continue;
      found_ = FoundGroup{r, ReadField(r, FrequencyField::kRx), ReadField(r, FrequencyField::kTx)};
    }
    if (!found_) {
      console_.PrintText("Group Not found. ");
      return State::kSystemPrompt;
    }
    const State next = resume_.value_or(State::kGroupDisplay);
    resume_.reset();
    return next;
  }

  FieldBytes ReadField(int r, FrequencyField field) {
    FieldBytes bytes{};
    for (int k = 4; k >= 1; --k) bytes[k - 1] = file_.ReadByte(FieldBytePosition(system_base_, r, field, k));
    return bytes;
  }

  State GroupDisplay() {
    console_.ClearScreen();
    console_.PrintLine("");
    console_.PrintLine(settings_.title_line);
    console_.PrintLine(kFrequencyScreenRuleLine);
    console_.PrintLine("");
    console_.PrintText(settings_.heading);
    console_.PrintNumber(system_);
    console_.PrintText("  Group -");
    console_.PrintNumber(group_);
    console_.PrintLine("");
    console_.PrintLine("");
    console_.PrintText("        Rx Freq. : ");
    console_.PrintToNextZone(FrequencyText(found_->rx));
    console_.PrintText("        Tx Freq. : ");
    console_.PrintLine(FrequencyText(found_->tx));

    edit_target_.reset();
    console_.PrintLine("");
    std::string choice = console_.AskText(kChoicePrompt);
    if (choice.empty() || choice == "Q" || choice == "q") return State::kStart;
    if (choice == "R" || choice == "r") edit_target_ = FrequencyField::kRx;
    if (choice == "T" || choice == "t") edit_target_ = FrequencyField::kTx;
    return FindAgain(edit_target_ ? State::kFrequencyPrompt : State::kGroupDisplay);
  }

  State FrequencyPrompt() {
    console_.PrintText(*edit_target_ == FrequencyField::kRx ? kRxEntryLabel : kTxEntryLabel);
    EntryCheck check = CheckFrequencyEntry(console_.AskText(""));
    switch (check.verdict) {
      case EntryVerdict::kNoChange:
        return FindAgain(State::kGroupDisplay);
      case EntryVerdict::kRedo:  // never here: the console asks again until a line holds one item
        return State::kFrequencyPrompt;
      case EntryVerdict::kOutOfRange:
      case EntryVerdict::kNotAStep:
        console_.PrintText(EntryRefusal(check.verdict));
        return State::kFrequencyPrompt;
      case EntryVerdict::kAccepted:
        break;
    }
    new_field_ = EncodeDigits(DigitString(settings_.digit_order, check.filled));
    return FindAgain(State::kFrequencyWrite);
  }

  // Writes into the record as just found again (wholly inside the file, so
  // that an edit never lengthens it).
  State FrequencyWrite() {
    FrequencyField field = *edit_target_;
    for (int k = 1; k <= 4; ++k) {
      file_.WriteByte(FieldBytePosition(system_base_, found_->record, field, k), new_field_[k - 1]);
    }
    if (settings_.rewrites_code_byte) {
      std::int64_t code = CodeBytePosition(system_base_, found_->record, field);
      if (file_.ReadByte(code) == 0x33) file_.WriteByte(code, 0x32);
    }
    ++change_count_;
    return FindAgain(State::kGroupDisplay);  // the new value, read back from the file
  }

  Console& console_;
  RadioDataFile& file_;
  long& change_count_;
  const TuneditSettings& settings_;
  int system_ = 0;
  int low_ = 0;
  int high_ = 0;
  std::int64_t system_base_ = 0;
  float group_ = 0;
  std::optional<FoundGroup> found_;
  std::optional<FrequencyField> edit_target_;
  FieldBytes new_field_{};        // the accepted entry, encoded, until it is written
  std::optional<State> resume_;   // where the editor goes on once the group is found again
};

}  // namespace

void Tunedit(Run& run, DatVariant variant) {
  Editor editor(run, TuneditSettingsFor(variant));
  editor.Edit();
}

}  // namespace orv::dat
