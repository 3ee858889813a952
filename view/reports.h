// The things the viewer shows: what a file holds, what the conversion would
// change in it, what differs between a copy kept before converting and the
// converted file, and the converted copy that --convert-to writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "view/view_model.h"

namespace orv::view {

// The most any layout reaches lies well inside this; larger files are read this far.
inline constexpr std::int64_t kReadLimit = 64 * 1024;
// A comparison reads further, so that a stray change anywhere in a file that
// is larger by mistake is still seen; a converted copy is made only of a file
// read whole, at most this long.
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
};

// out: the text report, or one CSV table; notes: what a CSV run tells beside
// its table (the headline, skipped areas, the summary, warnings), for stderr.
struct Report {
  std::string out;
  std::string notes;
};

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
