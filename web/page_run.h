// What the web page runs, over memory: orvantik's own run of one named file,
// with the replies given as piped input, and the viewer's preview table of the
// file. Built for the page (WebAssembly) and natively, for the benchmark.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::web {

using Bytes = std::vector<std::uint8_t>;

enum class RunState {
  kDone,     // the run ended (exit code 0)
  kWaiting,  // a question was asked that the input given does not answer
  kFailed,   // the run ended in a failure report (exit code 255)
};

struct PageRun {
  RunState state = RunState::kDone;
  int exit_code = 0;  // not set while waiting
  std::string out;    // standard output; while waiting, up to the question
  std::string err;    // standard error
  Bytes bytes;        // the file as the run left it
};

// Runs orvantik as "orvantik NAME" with the current directory holding only
// that file (platform/one_file_folder.h) and its bytes held in memory; input
// is what standard input, a pipe, holds. With end_of_input the pipe ends
// there, as on the command line; without, a question that input does not
// answer stops the run, waiting. The same name, bytes and input give the same
// run every time: the page runs again from the start after each reply.
PageRun RunForPage(const std::string& name, const Bytes& bytes, std::string_view input,
                   bool end_of_input);

// "orvantik-view --preview --csv -- NAME" in that folder: the table (out),
// the notes beside it (err), the exit code.
struct PageReport {
  int exit_code = 0;
  std::string out;
  std::string err;
};
PageReport PreviewForPage(const std::string& name);

// The same table for a copy that a run made (a Tunedit session, say): each
// entry of the file in the folder against copy. Empty out when the name is
// not a data file orvantik converts.
PageReport CopyTableForPage(const std::string& name, const Bytes& copy);

// The same preview (or the table of a copy a run made) as JSON: the records,
// counts, verdict and notes the page shows (docs/web-page.md). exit_code 1
// when the name is not a data file orvantik converts.
PageReport PreviewJsonForPage(const std::string& name);
PageReport CopyJsonForPage(const std::string& name, const Bytes& copy);

// What the page says about the file before the run: the radio and its
// programming package, or why it is not a data file we know.
struct Recognised {
  bool known = false;
  std::string radio;
  std::string package;
  std::string why_not;
};
Recognised RecogniseForPage(const std::string& name, const Bytes& bytes);

}  // namespace orv::web
