#include "view/reports.h"

#include <algorithm>
#include <map>

#include "convert900/kpg16d_layout.h"
#include "platform/ascii.h"
#include "view/comparison.h"
#include "view/conversion_copy.h"
#include "view/survey.h"
#include "view/table.h"

namespace orv::view {
namespace {

// The one CSV table of every run, whatever the model and the mode.
const std::vector<std::string> kCsvColumns = {"File",   "Model",      "Where",     "Position",
                                              "Before", "After",      "MHz before", "MHz after",
                                              "Status"};

// The length a file of a layout has, where the layout fixes it.
struct FixedLength {
  Layout layout;
  std::int64_t bytes;
};
constexpr FixedLength kFixedLengths[] = {
    {Layout::kKpg16d, static_cast<std::int64_t>(kKpg16dBlocks) * kKpg16dBlockSize}};

// One entry, or one run of bytes outside the entries, as every form shows it.
struct Row {
  std::string where, position, before, after, mhz_before, mhz_after, status, note;
};

std::string Headline(const ViewModel& model, const FileFacts& file) {
  return file.name + ": " + model.radio + " file (" + model.package + "), " +
         std::to_string(file.size) + " bytes.";
}

std::string HexBytes(const std::vector<int>& bytes, std::size_t at_most) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size() && i < at_most; ++i) {
    if (i > 0) text += ' ';
    text += Hex(static_cast<unsigned>(bytes[i]), 2);
  }
  if (bytes.size() > at_most) text += " ...";
  return text;
}

std::string Plural(std::size_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string PastEndNote(const SurveyEntry& entry, std::int64_t size) {
  return ReachesPastEnd(entry, size) ? "past the end of the file" : "";
}

std::string StopLine(const SurveyStop& stop) {
  return stop.where + ": orvantik stops here with the failure report \"" + stop.failure + "\"";
}

std::string RefusalText(const std::string& why) {
  return "The batch would leave this file as it is: " + why + ".";
}

Row ViewRow(const SurveyEntry& entry, const Bytes& bytes, std::int64_t size) {
  return {entry.where,
          std::to_string(entry.first()),
          StoredText(entry, bytes),
          "",
          EntryMhzText(entry, bytes),
          "",
          std::string(HoldingText(entry, bytes)),
          PastEndNote(entry, size)};
}

Row ChangeRow(const SurveyEntry& entry, const Bytes& before, const Bytes& after,
              std::int64_t size) {
  return {entry.where,
          std::to_string(entry.first()),
          StoredText(entry, before),
          StoredText(entry, after),
          EntryMhzText(entry, before),
          EntryMhzText(entry, after),
          std::string(StatusText(StatusOf(entry, before, after))),
          PastEndNote(entry, size)};
}

// The CSV rows of the bytes outside the entries, every byte shown.
std::vector<Row> OutsideRows(const std::vector<ByteRun>& runs) {
  const std::size_t shown = static_cast<std::size_t>(-1);
  std::vector<Row> rows;
  for (const ByteRun& run : runs) {
    const std::string where = run.first == run.last()
                                  ? "byte " + std::to_string(run.first)
                                  : "bytes " + std::to_string(run.first) + "-" +
                                        std::to_string(run.last());
    rows.push_back({where, std::to_string(run.first), HexBytes(run.before, shown),
                    HexBytes(run.after, shown), "", "", "outside the entries", ""});
  }
  return rows;
}

// The text table of the bytes outside the entries; a long run is cut short
// so that the table fits a terminal.
std::string OutsideText(const std::vector<ByteRun>& runs) {
  Table table;
  table.columns = {"From", "To", "Before", "After"};
  for (const ByteRun& run : runs) {
    table.Add({std::to_string(run.first), std::to_string(run.last()), HexBytes(run.before, 8),
               HexBytes(run.after, 8)});
  }
  return TextTable(table);
}

// The text form of a view (changes false) or of a before-and-after table.
// Lines (skipped areas, a stop) are shown between the rows where they fall.
class TextRows {
 public:
  TextRows(bool changes, bool bytes) : changes_(changes) {
    table_.columns = changes ? std::vector<std::string>{"Where", "Position", "Before", "After",
                                                        "MHz before", "MHz after", "Status", "Note"}
                             : std::vector<std::string>{"Where", "Position", "Stored", "MHz",
                                                        "Status", "Note"};
    // Without --bytes the position, the stored bytes and the notes stay out,
    // so that a table fits a terminal of 80 columns.
    table_.csv_only = changes ? std::vector<bool>{false, !bytes, !bytes, !bytes, false, false,
                                                  false, !bytes}
                              : std::vector<bool>{false, !bytes, !bytes, false, false, !bytes};
  }
  void Add(const Row& row) {
    if (changes_) {
      table_.Add({row.where, row.position, row.before, row.after, row.mhz_before, row.mhz_after,
                  row.status, row.note});
    } else {
      table_.Add({row.where, row.position, row.before, row.mhz_before, row.status, row.note});
    }
  }
  void AddLine(const std::string& line) { table_.AddLine(line, {}); }
  std::string Text() const { return TextTable(table_); }

 private:
  bool changes_;
  Table table_;
};

class CsvRows {
 public:
  CsvRows(const ViewModel& model, const std::string& file) : model_(model), file_(file) {
    table_.columns = kCsvColumns;
  }
  void Add(const Row& row) {
    table_.Add({file_, model_.radio, row.where, row.position, row.before, row.after,
                row.mhz_before, row.mhz_after, row.status});
  }
  std::string Text() const { return CsvTable(table_); }

 private:
  const ViewModel& model_;
  std::string file_;
  Table table_;
};

// Both forms at once: the caller adds every row and line, and picks one.
class Sheet {
 public:
  Sheet(const ViewModel& model, const std::string& file, bool changes, const ReportOptions& options)
      : options_(options), text_(changes, options.bytes), csv_(model, file) {}
  void Add(const Row& row) {
    text_.Add(row);
    csv_.Add(row);
  }
  // A line among the rows: in the text table, or a note beside the CSV.
  void AddLine(const std::string& line) {
    text_.AddLine(line);
    csv_lines_.push_back(line);
  }
  std::string Table() const {
    return options_.format == Format::kCsv ? csv_.Text() : text_.Text();
  }
  const std::vector<std::string>& CsvLines() const { return csv_lines_; }

 private:
  ReportOptions options_;
  TextRows text_;
  CsvRows csv_;
  std::vector<std::string> csv_lines_;
};

// Items joined by ", " into lines of at most kTextWidth, an item never cut.
std::string ListLines(const std::vector<std::string>& items) {
  std::string text;
  std::size_t line = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string item = items[i] + (i + 1 < items.size() ? "," : "");
    if (line > 0 && line + 1 + item.size() > kTextWidth) {
      text += '\n';
      line = 0;
    } else if (line > 0) {
      text += ' ';
      ++line;
    }
    text += item;
    line += item.size();
  }
  return text;
}

// The text lines, each wrapped to the terminal's width.
std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    if (!line.empty()) out += Wrapped(line);
  }
  return out;
}

std::string LeavingWarning(int leaving, const std::string& name, bool done) {
  if (leaving == 0) return "";
  return "Warning: " + Plural(leaving, "entry", "entries") + (done ? " left" : " would leave") +
         " 902-928 MHz: was " + (done ? name : "this file") + " converted before?";
}

// A file shorter than its entries reach, or not as long as its layout fixes,
// or longer than any file of the layout.
std::string LengthWarning(const ViewModel& model, const FileFacts& file,
                          const std::vector<SurveyEntry>& entries) {
  const std::string start = "Warning: " + file.name + " is ";
  const std::string size = std::to_string(file.size) + " bytes";
  for (const FixedLength& fixed : kFixedLengths) {
    if (fixed.layout != model.layout() || file.size == fixed.bytes) continue;
    return start + (file.size < fixed.bytes ? "shorter" : "longer") +
           " than its layout expects: " + size + ", where a " + model.radio + " file has " +
           std::to_string(fixed.bytes) + ".";
  }
  const std::int64_t furthest = FurthestEntryPosition(entries);
  if (furthest > file.size) {
    return start + "shorter than its layout expects: " + size +
           ", where its entries reach position " + std::to_string(furthest) + ".";
  }
  if (file.size > kReadLimit) {
    return start + "longer than its layout expects: " + size + ", where no " + model.radio +
           " file reaches past position " + std::to_string(kReadLimit) + ".";
  }
  return "";
}

std::string LengthSentence(const FileFacts& before, const FileFacts& after) {
  if (before.size == after.size) return "";
  const bool longer = after.size > before.size;
  const std::int64_t by = longer ? after.size - before.size : before.size - after.size;
  return after.name + " is " + std::to_string(by) + " bytes " + (longer ? "longer" : "shorter") +
         " than " + before.name + " (" + std::to_string(after.size) + " against " +
         std::to_string(before.size) + " bytes).";
}

// A text report, or a CSV table with its notes for stderr.
Report Assemble(const ReportOptions& options, const std::string& text_head, const Sheet& sheet,
                bool with_table, const std::vector<std::string>& after_table,
                const std::string& text_tail = "") {
  if (options.format == Format::kCsv) {
    std::vector<std::string> notes;
    if (!text_head.empty()) notes.push_back(text_head);
    notes.insert(notes.end(), sheet.CsvLines().begin(), sheet.CsvLines().end());
    notes.insert(notes.end(), after_table.begin(), after_table.end());
    std::string out = with_table ? sheet.Table() : "";
    std::string note_text;
    for (const std::string& note : notes) {
      if (!note.empty()) note_text += note + "\n";
    }
    return {out, note_text};
  }
  std::string out = Lines({text_head});
  if (with_table) out += "\n" + sheet.Table() + "\n";
  out += Lines(after_table) + text_tail;
  return {out, ""};
}

// Everything a preview and a converted copy tell, from one run of the conversion.
struct Preview {
  Survey survey;
  std::vector<SurveyEntry> entries;
  ConversionRun run;
  std::map<EntryStatus, int> counts;
  int leaving = 0;
  std::string outcome;
  std::string lengthening;
  std::vector<ByteRun> outside;
};

// made: the copy a run made (a Tunedit session, say), shown in place of the
// conversion's; the preview then says nothing of how orvantik would end.
Preview PreviewOf(const ViewModel& model, const FileFacts& file, const Bytes* made = nullptr) {
  Preview preview;
  preview.survey = SurveyFile(model, file.bytes, file.size);
  preview.entries = preview.survey.Entries();
  if (made != nullptr) {
    preview.run.after = *made;
  } else {
    preview.run = ConvertCopy(model, file.name, file.bytes);
  }
  const Bytes& after = preview.run.after;
  for (const SurveyEntry& entry : preview.entries) {
    ++preview.counts[StatusOf(entry, file.bytes, after)];
    if (LeavesBand(entry, file.bytes, after)) ++preview.leaving;
  }
  if (made != nullptr) {
    // The run that made the copy has shown how it ended.
  } else if (preview.run.failure) {
    preview.outcome = "orvantik would stop with the failure report \"" + *preview.run.failure +
                      "\": only the changes shown above would be made, the rest of the file "
                      "would stay as it is.";
  } else {
    preview.outcome = "orvantik would end with: " + preview.run.last_line;
    if (preview.survey.refusal) preview.outcome += " (" + RefusalText(*preview.survey.refusal) + ")";
  }
  // Only a file read whole can grow: no layout reaches past the read limit.
  const std::int64_t size_after = file.size > static_cast<std::int64_t>(file.bytes.size())
                                      ? file.size
                                      : static_cast<std::int64_t>(after.size());
  if (size_after > file.size) {
    preview.lengthening = "The conversion would lengthen the file from " +
                          std::to_string(file.size) + " to " + std::to_string(size_after) +
                          " bytes.";
  }
  preview.outside = DifferencesOutsideEntries(
      preview.entries, file.bytes, after, std::min<std::int64_t>(file.bytes.size(), after.size()));
  return preview;
}

std::string CountsLine(const Preview& preview) {
  std::vector<std::string> items;
  for (EntryStatus status : kAllStatuses) {
    const auto found = preview.counts.find(status);
    items.push_back(std::string(StatusText(status)) + ": " +
                    std::to_string(found == preview.counts.end() ? 0 : found->second));
  }
  items.back() += " (" + Plural(preview.entries.size(), "entry", "entries") + ").";
  return ListLines(items);
}

Report PreviewReportOf(const ViewModel& model, const FileFacts& file, const Preview& preview,
                       const ReportOptions& options, bool with_table) {
  Sheet sheet(model, file.name, true, options);
  for (const SurveyEntry& entry : preview.entries) {
    sheet.Add(ChangeRow(entry, file.bytes, preview.run.after, file.size));
  }
  if (preview.survey.stop) sheet.AddLine(StopLine(*preview.survey.stop));
  std::vector<std::string> after_table = {
      CountsLine(preview), preview.outcome, preview.lengthening,
      LeavingWarning(preview.leaving, file.name, false),
      LengthWarning(model, file, preview.entries)};
  std::string text_tail;
  if (options.format == Format::kCsv) {
    for (const Row& row : OutsideRows(preview.outside)) sheet.Add(row);
    if (!preview.outside.empty()) {
      after_table.push_back("Bytes outside the entries would change (a conversion should never do this).");
    }
  } else if (!preview.outside.empty()) {
    text_tail = Wrapped("Bytes outside the entries would change (a conversion should never do this):") +
                OutsideText(preview.outside);
  }
  std::string head = Headline(model, file);
  if (with_table && options.format == Format::kText) {
    head += "\nWhat the conversion would change (the file is not changed):";
  }
  return Assemble(options, head, sheet, with_table, after_table, text_tail);
}

}  // namespace

Report ViewReport(const ViewModel& model, const FileFacts& file, const ReportOptions& options) {
  const Survey survey = SurveyFile(model, file.bytes, file.size);
  Sheet sheet(model, file.name, false, options);
  std::map<std::string_view, int> holding;
  for (const auto& row : survey.rows) {
    if (const SurveyArea* area = std::get_if<SurveyArea>(&row)) {
      sheet.AddLine(area->where + ": " + area->text);
      continue;
    }
    const SurveyEntry& entry = std::get<SurveyEntry>(row);
    ++holding[HoldingText(entry, file.bytes)];
    sheet.Add(ViewRow(entry, file.bytes, file.size));
  }
  if (survey.stop) sheet.AddLine(StopLine(*survey.stop));
  const std::vector<SurveyEntry> entries = survey.Entries();
  const std::string counts =
      ListLines({Plural(entries.size(), "entry", "entries") + " (in band: " +
                     std::to_string(holding["in band"]),
                 "outside band: " + std::to_string(holding["outside band"]),
                 "empty: " + std::to_string(holding["empty"]) + ")."});
  return Assemble(options, Headline(model, file), sheet, true,
                  {counts, survey.refusal ? RefusalText(*survey.refusal) : "",
                   LengthWarning(model, file, entries)});
}

Report PreviewReport(const ViewModel& model, const FileFacts& file, const ReportOptions& options) {
  return PreviewReportOf(model, file, PreviewOf(model, file), options, true);
}

Report CopyReport(const ViewModel& model, const FileFacts& file, const Bytes& copy,
                  const ReportOptions& options) {
  return PreviewReportOf(model, file, PreviewOf(model, file, &copy), options, true);
}

ConvertedCopy ConvertedCopyOf(const ViewModel& model, const FileFacts& file,
                              const ReportOptions& options, bool with_table) {
  Preview preview = PreviewOf(model, file);
  ConvertedCopy copy;
  copy.report = PreviewReportOf(model, file, preview, options, with_table);
  if (preview.run.failure) {
    copy.refusal = "the conversion would stop with the failure report \"" +
                   *preview.run.failure + "\"";
  } else if (preview.survey.refusal) {
    copy.refusal = "orvantik would leave this file as it is (" + *preview.survey.refusal + ")";
  }
  copy.bytes = std::move(preview.run.after);
  return copy;
}

Report DiffReport(const ViewModel& model, const FileFacts& before, const FileFacts& after,
                  const ReportOptions& options) {
  const Survey survey = SurveyFile(model, before.bytes, before.size);
  const std::vector<SurveyEntry> entries = survey.Entries();
  Sheet sheet(model, after.name, true, options);
  int differing = 0;
  int leaving = 0;
  for (const SurveyEntry& entry : entries) {
    if (!EntryBytesDiffer(entry, before.bytes, after.bytes)) continue;
    ++differing;
    if (LeavesBand(entry, before.bytes, after.bytes)) ++leaving;
    sheet.Add(ChangeRow(entry, before.bytes, after.bytes, std::max(before.size, after.size)));
  }
  if (survey.stop) sheet.AddLine(StopLine(*survey.stop));
  const std::vector<ByteRun> outside = DifferencesOutsideEntries(
      entries, before.bytes, after.bytes,
      std::min<std::int64_t>(before.bytes.size(), after.bytes.size()));
  const bool cut = before.size > static_cast<std::int64_t>(before.bytes.size()) ||
                   after.size > static_cast<std::int64_t>(after.bytes.size());
  const std::string cut_note =
      cut ? "Only the first " + std::to_string(kDiffReadLimit) + " bytes of each file were compared."
          : "";
  const std::string head = before.name + " (before) and " + after.name + " (after): " +
                           model.radio + " files (" + model.package + "), " +
                           std::to_string(before.size) + " and " + std::to_string(after.size) +
                           " bytes.";
  std::string counts = differing == 0 ? "No entry differs"
                                      : std::to_string(differing) + " of " +
                                            std::to_string(entries.size()) +
                                            (entries.size() == 1 ? " entry differs"
                                                                 : " entries differ");
  counts += ".";
  std::vector<std::string> after_table = {counts};
  std::string text_tail;
  if (options.format == Format::kCsv) {
    for (const Row& row : OutsideRows(outside)) sheet.Add(row);
    after_table.push_back(outside.empty() ? "No byte outside the entries differs."
                                          : "Bytes outside the entries differ (a conversion never changes these).");
  } else if (outside.empty()) {
    after_table.push_back("No byte outside the entries differs.");
  } else {
    text_tail = Wrapped("Bytes outside the entries that differ (a conversion never changes these):") +
                OutsideText(outside);
  }
  std::vector<std::string> closing = {LengthSentence(before, after), cut_note,
                                      LeavingWarning(leaving, before.name, true)};
  if (options.format == Format::kCsv) {
    after_table.insert(after_table.end(), closing.begin(), closing.end());
    return Assemble(options, head, sheet, true, after_table);
  }
  std::string out = Lines({head}) + "\n";
  if (differing > 0 || survey.stop) out += sheet.Table() + "\n";
  return {out + Lines(after_table) + text_tail + Lines(closing), ""};
}

}  // namespace orv::view
