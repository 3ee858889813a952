// What the viewer and the web page need to know about one form of data file,
// beside what its converter knows: which bytes tell it apart, how its entries
// are listed (the survey walk, which runs the converter's own layout walk),
// how each kind of entry reads as MHz, and the length the layout fixes. Each
// layout fills these in beside its walk; the model table points at them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/data_file.h"
#include "runtime/entry_bytes.h"
#include "runtime/frequency_reading.h"

namespace orv {

using FileBytes = std::vector<std::uint8_t>;

// The byte at a 1-based position; 0 before the start and past the end, as the
// converter reads it.
int ByteAt(const FileBytes& bytes, std::int64_t position);

// The code word of a two-byte entry (low byte first), and the four bytes of a
// BCD field, as stored.
int CodeWordOf(const EntryBytes& entry, const FileBytes& bytes);
std::array<int, 4> FieldBytesOf(const EntryBytes& entry, const FileBytes& bytes);

// The stored bytes as the tables show them: "9A41 flag 06" (a code word and
// its flag byte), "7EB0" (a code word alone), "50 12 55 93 code 33" (a BCD
// field and its code byte), "25 51 35 09".
std::string CodeWordText(const EntryBytes& entry, const FileBytes& bytes);
std::string FieldBytesText(const EntryBytes& entry, const FileBytes& bytes);

// One kind of entry: its stored bytes as text, its reading in MHz, and what
// it stores when it holds no channel (every frequency byte equal to
// empty_filler: programming packages clear an unused channel to zero).
struct EntryForm {
  std::string (*stored_text)(const EntryBytes& entry, const FileBytes& bytes);
  Reading (*reading)(const EntryBytes& entry, const FileBytes& bytes);
  int empty_filler = 0x00;
};

// A group record of a DAT file, told to the survey just before its RX and TX
// fields: what the viewer shows of the group beside the two fields.
struct SurveyGroup {
  int system = 0;           // 1 to 32
  int record = 0;           // 0-based place in the system block
  int number = 0;           // its group number
  bool trunked = false;     // the system's type byte says trunked
  std::string system_name;  // empty: none kept, or not printable
  std::string group_name;
  EntryBytes rx;
  EntryBytes tx;
};

// Where a survey walk puts what it meets. The walk reads through file(), a
// read-only copy of the file's first bytes() (the whole file when
// whole_file()), so that a position the converter cannot read stops the walk
// where it stops the run.
class SurveyOut {
 public:
  virtual ~SurveyOut() = default;
  virtual RadioDataFile& file() = 0;
  virtual const FileBytes& bytes() const = 0;
  virtual bool whole_file() const = 0;
  // A list, block or system as a whole: "list 1", "absent (pointer bytes FF FF)".
  virtual void Area(std::string where, std::string text) = 0;
  // One entry, in the converter's order; its bytes are read as the converter reads them.
  virtual void Entry(std::string where, const EntryForm& form, const EntryBytes& bytes) = 0;
  // A DAT group record, before its two fields; layouts without groups never call it.
  virtual void Group(const SurveyGroup& /*group*/) {}
  // Where a failure would be: the list or system whose pointer was read last.
  virtual void Current(std::string where) = 0;
  // The converter would leave the file as it is, and why.
  virtual void Refuse(std::string why) = 0;
};
using SurveyWalk = void (*)(SurveyOut& out);

// Two bytes that a package writes into every file it saves ("49" at
// positions 4 and 5); the one test of them, for the converter and the viewer.
struct TwoByteSignature {
  std::int64_t first_position;
  std::int64_t second_position;
  int first;
  int second;
  constexpr bool Matches(int at_first, int at_second) const {
    return at_first == first && at_second == second;
  }
};

// One form of file of a model. A model whose files come in several forms
// (a DAT file of KPG49D or of KPG35D) tells them apart by their signatures.
struct FileForm {
  std::string_view radio = {};      // as the headline shows it; empty: the model's
  std::string_view package = {};    // empty: the model's
  std::string_view help_name = {};  // as the viewer's help names it; empty: radio
  const TwoByteSignature* signature = nullptr;  // none: every file of the model
  SurveyWalk survey = nullptr;
  std::int64_t fixed_length = 0;  // the length every file has; 0: not fixed
};

// "E5E9": a pointer of two bytes, low byte first, as the tables show it.
std::string PointerText(int low, int high);
// "absent (pointer bytes FF 68)": a list or system whose pointer says it is
// not there, its two bytes as stored.
std::string AbsentPointerText(int low, int high);

}  // namespace orv
