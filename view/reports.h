// The things the viewer shows: what a file holds, what the conversion would
// change in it, what differs between a copy kept before converting and the
// converted file, and the converted copy that --convert-to writes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "view/comparison.h"
#include "view/conversion_copy.h"
#include "view/entry_record.h"
#include "view/survey.h"
#include "view/view_model.h"

namespace orv::view {

// A file longer than this is longer than its layout expects: a warning says so.
inline constexpr std::int64_t kReadLimit = 64 * 1024;
// Every mode reads this far: further than any layout reaches (a DAT system may
// lie past 64 KiB), and far enough that a comparison sees a stray change in a
// file that is larger by mistake; a converted copy is made only of a file read
// whole, at most this long.
inline constexpr std::int64_t kDiffReadLimit = 16 * 1024 * 1024;

struct FileFacts {
  std::string name;
  Bytes bytes;            // the file's first bytes, up to the read limit
  std::int64_t size = 0;  // its whole length
};

enum class Format { kText, kCsv };

struct ReportOptions {
  Format format = Format::kText;
  // The text tables also show each entry's position and stored bytes (wider
  // than a terminal); CSV always holds them.
  bool bytes = false;
  // The tables list only the rows that warn (the counts and the verdict still
  // speak of the whole file).
  bool warnings_only = false;
};

// out: the text report, or one CSV table; notes: what a CSV run tells beside
// its table (the headline, skipped areas, the summary, warnings), for stderr.
struct Report {
  std::string out;
  std::string notes;
};

// What a view finds, before any of it is printed: the survey, and one record
// per entry in the survey's order.
struct Findings {
  Survey survey;
  std::vector<EntryRecord> records;
};
Findings FindingsOf(const ViewModel& model, const FileFacts& file);

// Everything a preview and a converted copy tell, from one run of the
// conversion: a record per entry (before and after), the counts, and the
// sentences of the summary. made: a copy that a run made (a Tunedit session,
// say), shown in place of the conversion's; nothing is then said of how
// orvantik would end.
struct PreviewFindings {
  Survey survey;
  std::vector<EntryRecord> records;
  ConversionRun run;
  std::map<EntryStatus, int> counts;
  int leaving = 0;           // entries that leave the band
  int trunked_moving = 0;    // DAT fields of trunked systems that the batch moves
  int warnings = 0;          // entries that warn
  // One or two sentences of what the radio will transmit, before the table.
  std::string verdict;
  // When the DAT batch would count fewer changes than frequencies move (its
  // systems share group records), the sentence that says why; else empty.
  std::string shared_records;
  std::string outcome;       // how orvantik would end
  std::string lengthening;   // when the conversion lengthens the file
  std::vector<ByteRun> outside;  // bytes outside the entries that would change
};
// What the preview says of a DAT file that the batch leaves alone (why: the
// survey's refusal).
std::string RefusalText(const std::string& why);

PreviewFindings PreviewOf(const ViewModel& model, const FileFacts& file,
                          const Bytes* made = nullptr, bool warnings_only = false);

// The preview's report of findings already made (with_table: its table too).
Report PreviewReportOf(const ViewModel& model, const FileFacts& file,
                       const PreviewFindings& preview, const ReportOptions& options,
                       bool with_table);

Report ViewReport(const ViewModel& model, const FileFacts& file, const ReportOptions& options);
Report PreviewReport(const ViewModel& model, const FileFacts& file, const ReportOptions& options);
// The preview's table and notes for a copy that a run actually made (a
// Tunedit session, say) in place of the conversion's: each entry of the file
// before and in the copy.
Report CopyReport(const ViewModel& model, const FileFacts& file, const Bytes& copy,
                  const ReportOptions& options);
Report DiffReport(const ViewModel& model, const FileFacts& before, const FileFacts& after,
                  const ReportOptions& options);

// The conversion of a file read whole, by the preview's own run: the bytes to
// write, the preview's summary (with its table when with_table), and why no
// copy should be written, when the conversion would end in a failure report
// or the DAT batch would refuse the file.
struct ConvertedCopy {
  Bytes bytes;
  Report report;
  std::optional<std::string> refusal;
};
ConvertedCopy ConvertedCopyOf(const ViewModel& model, const FileFacts& file,
                              const ReportOptions& options, bool with_table);

}  // namespace orv::view
