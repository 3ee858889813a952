#include "view/survey.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "convert800/kpg5d_grid.h"
#include "convert900/kpg16d_layout.h"
#include "convert900/kpg25d_lists.h"
#include "dat/batch_extent.h"
#include "dat/dat_walk.h"
#include "platform/ascii.h"
#include "runtime/data_file.h"
#include "runtime/failure.h"
#include "runtime/memory_store.h"

namespace orv::view {
namespace {

std::string Hex(int value, int digits) { return orv::Hex(static_cast<unsigned>(value), digits); }

std::string PointerText(int low, int high) { return Hex(high * 256 + low, 4); }

int CodeAt(const SurveyEntry& entry, const Bytes& bytes) {
  return ByteAt(bytes, entry.bytes.frequency[1]) * 256 + ByteAt(bytes, entry.bytes.frequency[0]);
}

// Collects the rows while the converter's walk runs on the open copy. Each
// entry's bytes are read in the converter's order, so that a position the
// converter cannot read stops the survey exactly where it stops the run.
class Collector {
 public:
  Collector(Survey& survey, RadioDataFile& file) : survey_(survey), file_(file) {}
  RadioDataFile& file() { return file_; }

  void Area(std::string where, std::string text) {
    survey_.rows.emplace_back(SurveyArea{std::move(where), std::move(text)});
  }
  void Entry(std::string where, EntryKind kind, const EntryBytes& bytes) {
    current_ = where + " (position " + std::to_string(bytes.frequency[0]) + ")";
    for (std::int64_t position : ReadOrder(bytes)) file_.ReadByte(position);
    survey_.rows.emplace_back(SurveyEntry{std::move(where), kind, bytes});
  }
  // Where a failure would be: the list or system whose pointer was read last,
  // or the entry being read.
  void Current(std::string where) { current_ = std::move(where); }
  const std::string& current() const { return current_; }

 private:
  Survey& survey_;
  RadioDataFile& file_;
  std::string current_;
};

void SurveyKpg16d(Collector& out) {
  WalkKpg16dEntries(
      out.file(),
      [&](const Kpg16dEntry& e) {
        out.Entry("block " + std::to_string(e.block) + " entry " + std::to_string(e.entry),
                  EntryKind::kKpg16dEntry, Kpg16dEntryBytes(e));
      },
      [&](int block, int lead_byte) {
        out.Area("block " + std::to_string(block), "skipped (lead byte " + Hex(lead_byte, 2) + ")");
      });
}

void SurveyKpg25d(Collector& out) {
  int low = 0;
  int high = 0;
  Kpg25dListEvents events;
  events.pointer_read = [&](int list, int pointer_low, int pointer_high) {
    low = pointer_low;
    high = pointer_high;
    out.Current("list " + std::to_string(list) + " (pointer " + PointerText(low, high) + ")");
  };
  events.absent = [&](int list) {
    out.Area("list " + std::to_string(list),
             "absent (pointer bytes " + Hex(low, 2) + " " + Hex(high, 2) + ")");
  };
  events.present = [&](int list, std::int64_t start, int length) {
    out.Area("list " + std::to_string(list), "pointer " + PointerText(low, high) + ", length " +
                                                 std::to_string(length) + ", from position " +
                                                 std::to_string(start));
  };
  WalkKpg25dLists(
      out.file(),
      [&](const Kpg25dRecord& r) {
        out.Entry("list " + std::to_string(r.list) + " record " + std::to_string(r.record),
                  EntryKind::kKpg25dRecord, Kpg25dRecordBytes(r));
      },
      events);
}

void SurveyKpg5d(Collector& out, const Kpg5dGrid& grid) {
  ForEachKpg5dSlot(grid, [&](int group, int slot, std::int64_t position) {
    out.Entry("group " + std::to_string(group) + " slot " + std::to_string(slot),
              EntryKind::kKpg5dSlot, Kpg5dSlotBytes(position));
  });
}

void SurveyDat(Collector& out, dat::DatVariant variant, const Bytes& bytes) {
  using dat::FrequencyField;
  const bool kpg49d = variant == dat::DatVariant::kKpg49d;
  dat::DatWalkEvents events;
  int low = 0;
  int high = 0;
  events.pointer_read = [&](int s, int pointer_low, int pointer_high) {
    low = pointer_low;
    high = pointer_high;
    out.Current("system " + std::to_string(s) + " (pointer " + PointerText(low, high) + ")");
  };
  events.absent = [&](int s) {
    out.Area("system " + std::to_string(s),
             "absent (pointer bytes " + Hex(low, 2) + " " + Hex(high, 2) + ")");
  };
  events.present = [&](int s, std::int64_t base, int group_count) {
    const int type = ByteAt(bytes, dat::SystemTypePosition(variant, s, base));
    out.Area("system " + std::to_string(s),
             "pointer " + PointerText(low, high) + ", group count " +
                 std::to_string(group_count) + ", " + (dat::IsConventionalSystem(type) ? "conventional" : "trunked") + " (type " +
                 Hex(type, 2) + ")");
  };
  dat::WalkDatFields(
      out.file(), variant,
      [&](const dat::DatFieldPlace& f) {
        const int group = ByteAt(bytes, dat::GroupNumberPosition(f.system_base, f.record));
        out.Entry("system " + std::to_string(f.system) + " record " + std::to_string(f.record) +
                      " group " + std::to_string(group) +
                      (f.field == FrequencyField::kRx ? " RX" : " TX"),
                  kpg49d ? EntryKind::kKpg49dField : EntryKind::kKpg35dField,
                  dat::DatFieldBytes(variant, f.system_base, f.record, f.field));
      },
      events);
}

}  // namespace

std::vector<SurveyEntry> Survey::Entries() const {
  std::vector<SurveyEntry> entries;
  for (const auto& row : rows) {
    if (const SurveyEntry* entry = std::get_if<SurveyEntry>(&row)) entries.push_back(*entry);
  }
  return entries;
}

Survey SurveyFile(const ViewModel& model, const Bytes& bytes, std::int64_t size) {
  Survey survey;
  // A copy that refuses every write: the walk only reads.
  MemoryFile copy{bytes};
  copy.read_only = true;
  RadioDataFile file([&copy](const std::string&) { return OpenMemoryStore(copy); });
  Collector out(survey, file);
  try {
    file.Open("survey");
    switch (model.layout()) {
      case Layout::kNone: break;
      case Layout::kKpg16d: SurveyKpg16d(out); break;
      case Layout::kKpg25d: SurveyKpg25d(out); break;
      case Layout::kKpg5d: SurveyKpg5d(out, *model.model->grid); break;
      case Layout::kDat:
        // Measured against the whole file's length (the copy may be its start only).
        if (size <= static_cast<std::int64_t>(bytes.size()) &&
            !dat::BatchStaysInsideFile(file, model.variant)) {
          survey.refusal = "a system reaches past the end of the file";
        }
        SurveyDat(out, model.variant, bytes);
        break;
    }
  } catch (const Failure& failure) {
    survey.stop = SurveyStop{out.current(), failure.text};
  }
  file.Release();
  return survey;
}

int ByteAt(const Bytes& bytes, std::int64_t position) {
  if (position < 1 || position > static_cast<std::int64_t>(bytes.size())) return 0;
  return bytes[static_cast<std::size_t>(position - 1)];
}

std::string StoredText(const SurveyEntry& entry, const Bytes& bytes) {
  switch (entry.kind) {
    case EntryKind::kKpg16dEntry:
    case EntryKind::kKpg25dRecord:
      return Hex(CodeAt(entry, bytes), 4) + " flag " + Hex(ByteAt(bytes, entry.bytes.mark), 2);
    case EntryKind::kKpg5dSlot: return Hex(CodeAt(entry, bytes), 4);
    case EntryKind::kKpg49dField:
    case EntryKind::kKpg35dField: break;
  }
  std::string text;
  for (int k = 0; k < 4; ++k) {
    if (k > 0) text += ' ';
    text += Hex(ByteAt(bytes, entry.bytes.frequency[k]), 2);
  }
  if (entry.bytes.mark != 0) text += " code " + Hex(ByteAt(bytes, entry.bytes.mark), 2);
  return text;
}

Reading EntryReading(const SurveyEntry& entry, const Bytes& bytes) {
  switch (entry.kind) {
    case EntryKind::kKpg16dEntry: return Kpg16dCodeReading(CodeAt(entry, bytes));
    case EntryKind::kKpg25dRecord: return Kpg25dCodeReading(CodeAt(entry, bytes));
    case EntryKind::kKpg5dSlot: return Kpg5dCodeReading(CodeAt(entry, bytes));
    case EntryKind::kKpg49dField:
    case EntryKind::kKpg35dField: break;
  }
  std::array<int, 4> field{};
  for (int k = 0; k < 4; ++k) field[k] = ByteAt(bytes, entry.bytes.frequency[k]);
  return BcdFieldReading(field, entry.kind == EntryKind::kKpg49dField ? kKpg49dUnitHz
                                                                       : kKpg35dUnitHz);
}

bool HoldsNoChannel(const SurveyEntry& entry, const Bytes& bytes) {
  for (const EmptyEntryRule& rule : kEmptyEntryRules) {
    if (rule.kind != entry.kind) continue;
    for (int k = 0; k < entry.bytes.frequency_count; ++k) {
      if (ByteAt(bytes, entry.bytes.frequency[k]) != rule.filler) return false;
    }
    return true;
  }
  return false;
}

std::string EntryMhzText(const SurveyEntry& entry, const Bytes& bytes) {
  return HoldsNoChannel(entry, bytes) ? "empty" : MhzText(EntryReading(entry, bytes));
}

std::int64_t FurthestEntryPosition(const std::vector<SurveyEntry>& entries) {
  std::int64_t furthest = 0;
  for (const SurveyEntry& entry : entries) {
    for (std::int64_t position : AllPositions(entry.bytes)) furthest = std::max(furthest, position);
  }
  return furthest;
}

bool FrequencyBytesDiffer(const SurveyEntry& entry, const Bytes& a, const Bytes& b) {
  for (int k = 0; k < entry.bytes.frequency_count; ++k) {
    if (ByteAt(a, entry.bytes.frequency[k]) != ByteAt(b, entry.bytes.frequency[k])) return true;
  }
  return false;
}

bool EntryBytesDiffer(const SurveyEntry& entry, const Bytes& a, const Bytes& b) {
  for (std::int64_t position : AllPositions(entry.bytes)) {
    if (ByteAt(a, position) != ByteAt(b, position)) return true;
  }
  return false;
}

bool ReachesPastEnd(const SurveyEntry& entry, std::int64_t size) {
  for (std::int64_t position : AllPositions(entry.bytes)) {
    if (position > size) return true;
  }
  return false;
}

}  // namespace orv::view
