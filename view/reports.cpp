/*
 * Works out what each report says and hands the rows to the forms for text and CSV. A report
 * surveys the file, makes a record for each entry, lets SetSplits go over the full list, and then
 * feeds the records to a RecordRows and its counts and warnings to the closing lines. For previews
 * PreviewOf does the working out and PreviewReportOf the printing, so the findings can serve more
 * than one form. The conversion runs on a copy in memory, and ConvertedCopyOf returns the
 * resulting bytes together with a refusal text that the caller must look at.
 */
#include "view/reports.h"

#include <algorithm>
#include <map>

#include "platform/ascii.h"
#include "view/report_forms.h"
#include "view/survey.h"
#include "view/verdict.h"

namespace orv::view {

// why is a clause without a full stop; the sentence adds its own. PreviewOf sets the result in
// parentheses after the last line of the run.
std::string RefusalText(const std::string& why) {
  return "The batch would leave this file as it is: " + why + ".";
}

namespace {

std::string Headline(const ViewModel& model, const FileFacts& file) {
  return file.name + ": " + model.radio + " file (" + model.package + "), " +
         std::to_string(file.size) + " bytes.";
}

std::string Plural(std::size_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string StopLine(const SurveyStop& stop) {
  return stop.where + ": orvantik stops here with the failure report \"" + stop.failure + "\"";
}

// Where the walk stops is where orvantik stops, unless the batch leaves the
// file alone from the start: then it never gets there.
bool ShowsStop(const Survey& survey) { return survey.stop && !survey.refusal; }

// Zero gives an empty text, which the forms leave out. done is true for a comparison of two files,
// where name is the earlier one; a preview speaks of "this file" and does not use name.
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
  // The tests run in order and the first that fits gives the warning. A fixed length of 0 means
  // that the layout sets none; a file that has its fixed length still goes through the tests
  // below.
  const std::int64_t fixed = model.form->fixed_length;
  if (fixed != 0 && file.size != fixed) {
    return start + (file.size < fixed ? "shorter" : "longer") + " than its layout expects: " +
           size + ", where a " + model.radio + " file has " + std::to_string(fixed) + ".";
  }
  const std::int64_t furthest = FurthestEntryPosition(entries);
  // The size of the file counts here, not the number of bytes read. Entries that reach position
  // 5000 in a file of 4096 bytes give the warning.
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
  // The smaller size is taken from the larger, so the number is never negative: 4100 against 4096
  // reads "4 bytes longer", the other way round "4 bytes shorter".
  const bool longer = after.size > before.size;
  const std::int64_t by = longer ? after.size - before.size : before.size - after.size;
  return after.name + " is " + std::to_string(by) + " bytes " + (longer ? "longer" : "shorter") +
         " than " + before.name + " (" + std::to_string(after.size) + " against " +
         std::to_string(before.size) + " bytes).";
}


// Systems that share group records (two pointers to one block, or blocks that
// overlap): the batch changes such bytes once and counts one change, while
// every system that reads them moves. Real files do not do this; a damaged or
// hand-made one may, and the count orvantik prints must not then look wrong.
std::string SharedRecordsSentence(const PreviewFindings& preview) {
  // After a failure or a refusal the run's count does not stand for a full conversion, so it is
  // not set against the moving entries.
  if (preview.run.failure || preview.survey.refusal) return "";
  bool dat = false;
  long moving = 0;
  for (const EntryRecord& record : preview.records) {
    dat = dat || record.group != nullptr;
    // The records must come from ChangeRecord, since change is read without a test.
    if (Moves(*record.change)) ++moving;
  }
  // If 12 entries move but the run counts 8 changes, the sentence says 8, not 12. Equal numbers,
  // or a file with no group, give no sentence.
  if (!dat || moving == preview.run.change_count) return "";
  return "orvantik will count " + Plural(preview.run.change_count, "change", "changes") +
         ", not " + std::to_string(moving) +
         ": some systems of this file share their group records, so one change there moves "
         "the channels of more than one system.";
}

std::string CountsLine(const PreviewFindings& preview) {
  std::vector<std::string> items;
  // Going through kAllStatuses rather than the map keeps the order fixed and shows a status that
  // no entry has as 0.
  for (EntryStatus status : kAllStatuses) {
    const auto found = preview.counts.find(status);
    items.push_back(std::string(StatusText(status)) + ": " +
                    std::to_string(found == preview.counts.end() ? 0 : found->second));
  }
  // The total is joined to the last item, so ListLines cannot break the line between the two.
  items.back() += " (" + Plural(preview.records.size(), "entry", "entries") + ").";
  return ListLines(items);
}

}  // namespace

// Prints findings already made and works out nothing about the file again except its length
// warning and, without a table, the verdict's wording. with_table false leaves out the text or CSV
// table, but the text table of bytes outside the entries still shows.
Report PreviewReportOf(const ViewModel& model, const FileFacts& file,
                       const PreviewFindings& preview, const ReportOptions& options,
                       bool with_table) {
  Sheet sheet(model.radio, file.name, true, options);
  RecordRows rows(sheet, options.warnings_only ? Listed::kWarnings : Listed::kAll, true);
  for (const EntryRecord& record : preview.records) rows.Add(record);
  // The stop line goes through rows, not straight to the sheet, so that an RX still waiting for
  // its TX is shown above it.
  if (ShowsStop(preview.survey)) rows.AddLine(StopLine(*preview.survey.stop));
  rows.Finish();
  // Several of these can be empty, such as the outcome when a finished copy was given; Assemble
  // drops those.
  std::vector<std::string> after_table = {
      CountsLine(preview), preview.outcome, preview.lengthening,
      LeavingWarning(preview.leaving, file.name, false),
      LengthWarning(model, file, preview.survey.Entries())};
  std::string text_tail;
  // In the CSV the outside bytes become rows of the one table, after the last entry, with a note
  // to explain them. In text they get a small table of their own below the closing lines, since
  // they have no MHz values.
  if (options.format == Format::kCsv) {
    for (const Row& row : OutsideRows(preview.outside)) sheet.Add(row);
    if (!preview.outside.empty()) {
      after_table.push_back("Bytes outside the entries would change (a conversion should never do this).");
    }
  } else if (!preview.outside.empty()) {
    text_tail = Wrapped("Bytes outside the entries would change (a conversion should never do this):") +
                OutsideText(preview.outside);
  }
  // The stored verdict is worded for a table that follows. Without one it is made again with
  // kNone, so that it does not point to rows the reader cannot see.
  const std::string verdict =
      with_table ? preview.verdict
                 : VerdictOf(preview.counts, preview.trunked_moving, TableBelow::kNone,
                             preview.shared_records);
  std::string head = Headline(model, file) + "\n" + verdict;
  // These lines introduce the text table. The CSV's notes do without them, as they are printed
  // apart from the table.
  if (with_table && options.format == Format::kText) {
    if (!options.warnings_only) {
      head += "\nWhat the conversion would change (the file is not changed):";
    } else if (preview.warnings > 0) {
      head += "\nThe rows that warn (the file is not changed):";
    } else {
      head += "\nNo row warns (the file is not changed).";
    }
  }
  // A text listing of the rows that warn, when none does, is that line alone.
  const bool no_rows = options.format == Format::kText && options.warnings_only && preview.warnings == 0;
  // A CSV table is still produced when no row warns; no_rows concerns the text form alone.
  return Assemble(options, head, sheet, with_table && !no_rows, after_table, text_tail);
}

// The records follow the order of survey.Entries(), one for each entry. ViewReport counts on this
// when it walks the survey's rows and takes the records by index.
Findings FindingsOf(const ViewModel& model, const FileFacts& file) {
  Findings findings;
  findings.survey = SurveyFile(model, file.bytes, file.size);
  for (const SurveyEntry& entry : findings.survey.Entries()) {
    findings.records.push_back(HoldingRecord(entry, file.bytes, file.size));
  }
  SetSplits(findings.records);
  return findings;
}

// With made null the conversion is run on the file's bytes; otherwise made is taken as its result.
// In that case run has no failure, last line or count, so the outcome and the shared records
// sentence stay empty.
PreviewFindings PreviewOf(const ViewModel& model, const FileFacts& file, const Bytes* made,
                          bool warnings_only) {
  PreviewFindings preview;
  preview.survey = SurveyFile(model, file.bytes, file.size);
  // The entries come from the bytes before the conversion and serve both for the records and for
  // telling which bytes lie outside them.
  const std::vector<SurveyEntry> entries = preview.survey.Entries();
  if (made != nullptr) {
    preview.run.after = *made;
  } else {
    preview.run = ConvertCopy(model, file.name, file.bytes);
  }
  const Bytes& after = preview.run.after;
  for (const SurveyEntry& entry : entries) {
    preview.records.push_back(ChangeRecord(entry, file.bytes, after, file.size));
    const EntryRecord& record = preview.records.back();
    // A status not met before starts at 0 in the map, so the first entry makes it 1. A status with
    // no entries has no key, which CountsLine allows for.
    ++preview.counts[*record.change];
    if (record.leaves_band) ++preview.leaving;
    if (record.trunked() && Moves(*record.change)) ++preview.trunked_moving;
    if (record.warning()) ++preview.warnings;
  }
  SetSplits(preview.records);
  if (made != nullptr) {
    // The run that made the copy has shown how it ended.
  } else if (preview.run.failure) {
    preview.outcome = "orvantik would stop with the failure report \"" + *preview.run.failure +
                      "\" and exit code 255: only the changes shown above would be made, the "
                      "rest of the file would stay as it is.";
  } else {
    preview.outcome = "orvantik would end with: " + preview.run.last_line;
    if (preview.survey.refusal) preview.outcome += " (" + RefusalText(*preview.survey.refusal) + ")";
  }
  // Only a file read whole can grow: no layout reaches past the read limit.
  const std::int64_t size_after = file.size > static_cast<std::int64_t>(file.bytes.size())
                                      ? file.size
                                      : static_cast<std::int64_t>(after.size());
  // A file of 5000 bytes read whole whose copy has 5100 gets this sentence. For a file read in
  // part size_after equals file.size, so the shorter buffer is not taken for a change of length.
  if (size_after > file.size) {
    preview.lengthening = "The conversion would lengthen the file from " +
                          std::to_string(file.size) + " to " + std::to_string(size_after) +
                          " bytes.";
  }
  // Compared just as far as both buffers reach. Bytes added at the end are told by the lengthening
  // sentence and not as changes outside the entries.
  preview.outside = DifferencesOutsideEntries(
      entries, file.bytes, after, std::min<std::int64_t>(file.bytes.size(), after.size()));
  // The sentence needs the run's change count, which a copy handed in does not bring.
  if (made == nullptr) preview.shared_records = SharedRecordsSentence(preview);
  // Comes last because it takes the finished counts and the shared records sentence. warnings_only
  // changes its wording, not the findings.
  preview.verdict = VerdictOf(preview.counts, preview.trunked_moving,
                              warnings_only ? TableBelow::kWarningsOnly : TableBelow::kMarked,
                              preview.shared_records);
  return preview;
}

// Follows the survey's rows, which mix areas and entries, so that a line about a list, block or
// system stands where it falls among the entries.
Report ViewReport(const ViewModel& model, const FileFacts& file, const ReportOptions& options) {
  const Findings findings = FindingsOf(model, file);
  const Survey& survey = findings.survey;
  Sheet sheet(model.radio, file.name, false, options);
  // Every row, under the lines of its list, block or system (only a preview
  // lists the rows that warn).
  RecordRows rows(sheet, Listed::kAll, false);
  std::vector<SurveyArea> areas;
  // Areas are gathered until an entry comes, so that AreaLines can join neighbours into one line.
  // Emptying the list afterwards keeps them from being shown again.
  const auto show_areas = [&] {
    for (const std::string& line : AreaLines(areas, options.bytes)) rows.AddLine(line);
    areas.clear();
  };
  // The keys are views, not copies; the records they are read from stay in findings for as long as
  // the map is used.
  std::map<std::string_view, int> holding;
  std::size_t next = 0;
  for (const auto& row : survey.rows) {
    if (const SurveyArea* area = std::get_if<SurveyArea>(&row)) {
      areas.push_back(*area);
      continue;
    }
    show_areas();
    // next moves on for entries alone, as the areas skipped above have no record.
    const EntryRecord& record = findings.records[next++];
    ++holding[record.before.holding];
    rows.Add(record);
  }
  // Areas after the last entry have no entry behind them to bring them out, so they are shown
  // here, before the stop line.
  show_areas();
  if (ShowsStop(survey)) rows.AddLine(StopLine(*survey.stop));
  rows.Finish();
  // The first item opens the parenthesis and the last closes it, as in "120 entries (in band: 100,
  // ... empty: 5)." A kind that no entry has is read as 0.
  const std::string counts =
      ListLines({Plural(findings.records.size(), "entry", "entries") + " (in band: " +
                     std::to_string(holding[kInBand]),
                 std::string(kAtBandEdge) + ": " + std::to_string(holding[kAtBandEdge]),
                 std::string(kOutsideBand) + ": " + std::to_string(holding[kOutsideBand]),
                 "empty: " + std::to_string(holding[kEmptyEntry]) + ")."});
  return Assemble(options, Headline(model, file), sheet, true,
                  {counts, survey.refusal ? RefusalText(*survey.refusal) : "",
                   LengthWarning(model, file, survey.Entries())});
}

Report PreviewReport(const ViewModel& model, const FileFacts& file, const ReportOptions& options) {
  return PreviewReportOf(model, file, PreviewOf(model, file, nullptr, options.warnings_only),
                         options, true);
}

// Compares the file with a copy already made instead of converting again, so the report has no
// sentence on how the run would end.
Report CopyReport(const ViewModel& model, const FileFacts& file, const Bytes& copy,
                  const ReportOptions& options) {
  return PreviewReportOf(model, file, PreviewOf(model, file, &copy, options.warnings_only),
                         options, true);
}

// The bytes are returned even when refusal is set, and after a failure they can hold part of the
// changes. The caller must therefore test refusal before using them.
ConvertedCopy ConvertedCopyOf(const ViewModel& model, const FileFacts& file,
                              const ReportOptions& options, bool with_table) {
  PreviewFindings preview = PreviewOf(model, file, nullptr, options.warnings_only);
  ConvertedCopy copy;
  copy.report = PreviewReportOf(model, file, preview, options, with_table);
  // A failure is named before a refusal, and just one of the two is reported.
  if (preview.run.failure) {
    copy.refusal = "the conversion would stop with the failure report \"" +
                   *preview.run.failure + "\"";
  } else if (preview.survey.refusal) {
    copy.refusal = "orvantik would leave this file as it is (" + *preview.survey.refusal + ")";
  }
  // Moved after the last use of preview, which saves a copy of the whole file.
  copy.bytes = std::move(preview.run.after);
  return copy;
}

Report DiffReport(const ViewModel& model, const FileFacts& before, const FileFacts& after,
                  const ReportOptions& options) {
  // Only the earlier file is surveyed; its entries are then read at the same positions in both
  // files.
  const Survey survey = SurveyFile(model, before.bytes, before.size);
  const std::vector<SurveyEntry> entries = survey.Entries();
  Sheet sheet(model.radio, after.name, true, options);
  int differing = 0;
  int leaving = 0;
  std::vector<EntryRecord> records;
  for (const SurveyEntry& entry : entries) {
    records.push_back(
        ChangeRecord(entry, before.bytes, after.bytes, std::max(before.size, after.size)));
  }
  SetSplits(records);
  // Records that do not differ are passed on too: RecordRows needs them to pair RX and TX, and
  // filters by itself.
  RecordRows rows(sheet, Listed::kDiffering, true);
  for (const EntryRecord& record : records) {
    if (record.differs) {
      ++differing;
      // Counted among the differing entries alone, so the warning speaks of changes between the
      // two files.
      if (record.leaves_band) ++leaving;
    }
    rows.Add(record);
  }
  if (ShowsStop(survey)) rows.AddLine(StopLine(*survey.stop));
  rows.Finish();
  const std::vector<ByteRun> outside = DifferencesOutsideEntries(
      entries, before.bytes, after.bytes,
      std::min<std::int64_t>(before.bytes.size(), after.bytes.size()));
  // A size above the number of bytes held means that the file was read in part, and a difference
  // further on would go unseen; the note says so.
  const bool cut = before.size > static_cast<std::int64_t>(before.bytes.size()) ||
                   after.size > static_cast<std::int64_t>(after.bytes.size());
  const std::string cut_note =
      cut ? "Only the first " + std::to_string(kDiffReadLimit) + " bytes of each file were compared."
          : "";
  const std::string head = before.name + " (before) and " + after.name + " (after): " +
                           model.radio + " files (" + model.package + "), " +
                           std::to_string(before.size) + " and " + std::to_string(after.size) +
                           " bytes.";
  // The noun follows the total, not the number that differs: "1 of 12 entries differ", but "1 of 1
  // entry differs".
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
  // In the CSV the closing sentences are notes like the others. In text they stand below the table
  // of outside bytes, where Assemble would end with that table, so the text form is put together
  // here.
  if (options.format == Format::kCsv) {
    after_table.insert(after_table.end(), closing.begin(), closing.end());
    return Assemble(options, head, sheet, true, after_table);
  }
  std::string out = Lines({head}) + "\n";
  // With no differing entry and no stop line the table would have nothing to show, so it is left
  // out and the counts follow the head.
  if (differing > 0 || ShowsStop(survey)) out += sheet.Table() + "\n";
  return {out + Lines(after_table) + text_tail + Lines(closing), ""};
}

}  // namespace orv::view
