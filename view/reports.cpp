#include "view/reports.h"

#include <algorithm>
#include <map>

#include "platform/ascii.h"
#include "view/comparison.h"
#include "view/conversion_copy.h"
#include "view/survey.h"
#include "view/table.h"

namespace orv::view {
namespace {

const std::vector<std::string> kChangeColumns = {"Model",     "Where",      "Position",
                                                 "Before",    "After",      "MHz before",
                                                 "MHz after", "Status",     "Note"};
const std::vector<bool> kModelCsvOnly = {true, false, false, false, false, false, false, false, false};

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

std::string PastEndNote(const SurveyEntry& entry, std::int64_t size) {
  return ReachesPastEnd(entry, size) ? "past the end of the file" : "";
}

std::string StopText(const SurveyStop& stop) {
  return "orvantik stops here with the failure report \"" + stop.failure + "\"";
}

void AddStop(Table& table, const ViewModel& model, const Survey& survey) {
  if (!survey.stop) return;
  std::vector<std::string> cells(table.columns.size());
  cells[0] = model.radio;
  cells[1] = survey.stop->where;
  cells.back() = StopText(*survey.stop);
  table.AddLine(survey.stop->where + ": " + StopText(*survey.stop), cells);
}

void AddNote(Table& table, const ViewModel& model, const std::string& note) {
  std::vector<std::string> cells(table.columns.size());
  cells[0] = model.radio;
  cells.back() = note;
  table.AddLine(note, cells);
}

std::string RefusalText(const std::string& why) {
  return "The batch would leave this file as it is: " + why + ".";
}

// One row of a before-and-after table.
std::vector<std::string> ChangeCells(const ViewModel& model, const SurveyEntry& entry,
                                     const Bytes& before, const Bytes& after, std::int64_t size) {
  return {model.radio,
          entry.where,
          std::to_string(entry.first()),
          StoredText(entry, before),
          StoredText(entry, after),
          MhzText(EntryReading(entry, before)),
          MhzText(EntryReading(entry, after)),
          std::string(StatusText(StatusOf(entry, before, after))),
          PastEndNote(entry, size)};
}

Table OutsideTable(const ViewModel& model, const std::vector<ByteRun>& runs, Format format) {
  Table table;
  table.columns = {"Model", "From", "To", "Before", "After", "Note"};
  table.csv_only = {true, false, false, false, false, false};
  // A long run is cut short on the screen; the CSV holds every byte.
  const std::size_t shown = format == Format::kText ? 16 : static_cast<std::size_t>(-1);
  for (const ByteRun& run : runs) {
    table.Add({model.radio, std::to_string(run.first), std::to_string(run.last()),
               HexBytes(run.before, shown), HexBytes(run.after, shown), ""});
  }
  return table;
}

std::string LengthSentence(const FileFacts& before, const FileFacts& after) {
  if (before.size == after.size) return "";
  const bool longer = after.size > before.size;
  const std::int64_t by = longer ? after.size - before.size : before.size - after.size;
  return after.name + " is " + std::to_string(by) + " bytes " + (longer ? "longer" : "shorter") +
         " than " + before.name + " (" + std::to_string(after.size) + " against " +
         std::to_string(before.size) + " bytes).";
}

}  // namespace

std::string ViewReport(const ViewModel& model, const FileFacts& file, Format format) {
  const Survey survey = SurveyFile(model, file.bytes, file.size);
  Table table;
  table.columns = {"Model", "Where", "Position", "Stored", "MHz", "Note"};
  table.csv_only = {true, false, false, false, false, false};
  int entries = 0;
  for (const auto& row : survey.rows) {
    if (const SurveyArea* area = std::get_if<SurveyArea>(&row)) {
      table.AddLine(area->where + ": " + area->text,
                    {model.radio, area->where, "", "", "", area->text});
      continue;
    }
    const SurveyEntry& entry = std::get<SurveyEntry>(row);
    ++entries;
    table.Add({model.radio, entry.where, std::to_string(entry.first()),
               StoredText(entry, file.bytes), MhzText(EntryReading(entry, file.bytes)),
               PastEndNote(entry, file.size)});
  }
  AddStop(table, model, survey);
  if (format == Format::kCsv) {
    if (survey.refusal) AddNote(table, model, RefusalText(*survey.refusal));
    return CsvTable(table);
  }
  std::string out = Headline(model, file) + "\n\n" + TextTable(table) + "\n" +
                    std::to_string(entries) + (entries == 1 ? " entry.\n" : " entries.\n");
  if (survey.refusal) out += RefusalText(*survey.refusal) + "\n";
  return out;
}

std::string PreviewReport(const ViewModel& model, const FileFacts& file, Format format) {
  const Survey survey = SurveyFile(model, file.bytes, file.size);
  const ConversionRun run = ConvertCopy(model, file.name, file.bytes);
  // Only a file read whole can grow: no layout reaches past the read limit.
  const std::int64_t size_after =
      file.size > static_cast<std::int64_t>(file.bytes.size())
          ? file.size
          : static_cast<std::int64_t>(run.after.size());

  Table table;
  table.columns = kChangeColumns;
  table.csv_only = kModelCsvOnly;
  std::map<EntryStatus, int> counts;
  const std::vector<SurveyEntry> entries = survey.Entries();
  for (const SurveyEntry& entry : entries) {
    ++counts[StatusOf(entry, file.bytes, run.after)];
    table.Add(ChangeCells(model, entry, file.bytes, run.after, file.size));
  }
  AddStop(table, model, survey);

  std::string outcome;
  if (run.failure) {
    outcome = "orvantik would stop with the failure report \"" + *run.failure +
              "\": only the changes shown above would be made, the rest of the file would stay as it is.";
  } else {
    outcome = "orvantik would end with: " + run.last_line;
    if (survey.refusal) outcome += " (" + RefusalText(*survey.refusal) + ")";
  }
  std::string lengthening;
  if (size_after > file.size) {
    lengthening = "The conversion would lengthen the file from " + std::to_string(file.size) +
                  " to " + std::to_string(size_after) + " bytes.";
  }
  const std::vector<ByteRun> outside = DifferencesOutsideEntries(
      entries, file.bytes, run.after,
      std::min<std::int64_t>(file.bytes.size(), run.after.size()));

  if (format == Format::kCsv) {
    AddNote(table, model, outcome);
    if (!lengthening.empty()) AddNote(table, model, lengthening);
    return CsvTable(table) + "\n" + CsvTable(OutsideTable(model, outside, format));
  }
  std::string out = Headline(model, file) +
                    "\nWhat the conversion would change (the file is not changed):\n\n" +
                    TextTable(table) + "\n";
  std::string summary;
  for (EntryStatus status : kAllStatuses) {
    if (!summary.empty()) summary += ", ";
    summary += std::string(StatusText(status)) + ": " + std::to_string(counts[status]);
  }
  out += summary + " (" + std::to_string(entries.size()) +
         (entries.size() == 1 ? " entry).\n" : " entries).\n");
  out += outcome + "\n";
  if (!lengthening.empty()) out += lengthening + "\n";
  if (!outside.empty()) {
    out += "Bytes outside the entries would change (a conversion should never do this):\n" +
           TextTable(OutsideTable(model, outside, format));
  }
  return out;
}

std::string DiffReport(const ViewModel& model, const FileFacts& before, const FileFacts& after,
                       Format format) {
  const Survey survey = SurveyFile(model, before.bytes, before.size);
  const std::vector<SurveyEntry> entries = survey.Entries();
  Table table;
  table.columns = kChangeColumns;
  table.csv_only = kModelCsvOnly;
  int differing = 0;
  for (const SurveyEntry& entry : entries) {
    if (!EntryBytesDiffer(entry, before.bytes, after.bytes)) continue;
    ++differing;
    table.Add(ChangeCells(model, entry, before.bytes, after.bytes,
                          std::max(before.size, after.size)));
  }
  AddStop(table, model, survey);
  const std::vector<ByteRun> outside = DifferencesOutsideEntries(
      entries, before.bytes, after.bytes,
      std::min<std::int64_t>(before.bytes.size(), after.bytes.size()));
  const std::string length = LengthSentence(before, after);
  const bool cut = before.size > static_cast<std::int64_t>(before.bytes.size()) ||
                   after.size > static_cast<std::int64_t>(after.bytes.size());
  const std::string cut_note =
      cut ? "Only the first " + std::to_string(kDiffReadLimit) + " bytes of each file were compared."
          : "";

  if (format == Format::kCsv) {
    Table outside_table = OutsideTable(model, outside, format);
    if (!length.empty()) AddNote(outside_table, model, length);
    if (!cut_note.empty()) AddNote(outside_table, model, cut_note);
    return CsvTable(table) + "\n" + CsvTable(outside_table);
  }
  std::string out = before.name + " (before) and " + after.name + " (after): " + model.radio +
                    " files (" + model.package + "), " + std::to_string(before.size) + " and " +
                    std::to_string(after.size) + " bytes.\n\n";
  if (differing > 0 || survey.stop) out += TextTable(table) + "\n";
  out += differing == 0 ? "No entry differs" : std::to_string(differing) + " of " +
                                                   std::to_string(entries.size()) +
                                                   (entries.size() == 1 ? " entry differs"
                                                                        : " entries differ");
  out += ".\n";
  if (outside.empty()) {
    out += "No byte outside the entries differs.\n";
  } else {
    out += "Bytes outside the entries that differ (a conversion never changes these):\n" +
           TextTable(OutsideTable(model, outside, format));
  }
  if (!length.empty()) out += length + "\n";
  if (!cut_note.empty()) out += cut_note + "\n";
  return out;
}

}  // namespace orv::view
