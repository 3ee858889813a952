#include "web/page_run.h"

#include <algorithm>
#include <optional>

#include "driver/driver.h"
#include "platform/console_io.h"
#include "platform/file_head.h"
#include "platform/piped_lines.h"
#include "platform/terminal_text.h"
#include "runtime/memory_store.h"
#include "view/preview_json.h"
#include "view/reports.h"
#include "view/view_command.h"
#include "view/view_model.h"

namespace orv::web {
namespace {

// The run needs a reply that the input given does not hold: the run stops
// here, and is run again from the start once the reply is there.
struct ReplyAwaited {};

// The console of "orvantik NAME" with standard output and error pipes and
// standard input a pipe holding input: no terminal anywhere, so replies are
// echoed, a clear screen is a form feed, a failure is also told on stderr and
// nobody is asked for a key.
class PageConsole : public platform::ConsoleIo {
 public:
  PageConsole(std::string_view input, bool end_of_input)
      : input_(input), end_of_input_(end_of_input) {}

  platform::WriteResult Write(std::string_view bytes) override {
    out_.append(bytes);
    return {};
  }
  std::string_view ClearSequence() const override { return "\f"; }
  Reply ReadLine(std::string& line, int) override {
    platform::PipedLineCut cut;
    if (cut.Take(input_) || (end_of_input_ && !cut.Empty())) {
      line = cut.Line();
      return Reply::kLine;
    }
    if (!end_of_input_) throw ReplyAwaited{};
    return Reply::kEnd;
  }
  bool EchoReplies() const override { return true; }
  bool ScreenIsTerminal() const override { return false; }
  void TellError(std::string_view line) override { err_ += platform::ErrorStreamLine(line); }
  void WaitForKey() override {}

  std::string TakeOut() { return std::move(out_); }
  std::string TakeErr() { return std::move(err_); }

 private:
  std::string_view input_;
  bool end_of_input_;
  std::string out_;
  std::string err_;
};

// The file in the folder, read and recognised as orvantik-view reads it.
struct ViewedFile {
  std::optional<view::ViewModel> model;
  view::FileFacts facts;
};

ViewedFile ViewFile(const std::string& name) {
  ViewedFile viewed;
  platform::FileHead head = platform::ReadFileHead(name, view::kDiffReadLimit);
  if (head.error != platform::HeadError::kNone) return viewed;
  viewed.model = view::RecogniseModel(name, head.bytes).model;
  viewed.facts = {platform::ShownForTerminal(name), std::move(head.bytes), head.size};
  return viewed;
}

// The copy as the tables read it: at most as much as a file is read.
Bytes ShownPart(const Bytes& copy) {
  return Bytes(copy.begin(), copy.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                                copy.size(), view::kDiffReadLimit)));
}

PageReport JsonOf(const std::string& name, const Bytes* copy) {
  ViewedFile viewed = ViewFile(name);
  if (!viewed.model) return {1, "", ""};
  const Bytes shown = copy != nullptr ? ShownPart(*copy) : Bytes{};
  const view::PreviewFindings preview =
      view::PreviewOf(*viewed.model, viewed.facts, copy != nullptr ? &shown : nullptr);
  return {0, view::PreviewJson(*viewed.model, viewed.facts, preview), ""};
}

}  // namespace

PageRun RunForPage(const std::string& name, const Bytes& bytes, std::string_view input,
                   bool end_of_input) {
  PageRun run;
  if (std::optional<std::string> answer = WholeAnswer(name)) {
    run.out = *answer;
    run.bytes = bytes;
    return run;
  }
  MemoryFile file{bytes};
  PageConsole console(input, end_of_input);
  try {
    run.exit_code =
        RunDriver(name, console, [&file](const std::string&) { return OpenMemoryStore(file); });
    run.state = run.exit_code == 0 ? RunState::kDone : RunState::kFailed;
  } catch (const ReplyAwaited&) {
    run.state = RunState::kWaiting;
  }
  run.out = console.TakeOut();
  run.err = console.TakeErr();
  run.bytes = std::move(file.bytes);
  return run;
}

PageReport PreviewForPage(const std::string& name) {
  const view::ViewFiles files{
      platform::ReadFileHead,
      [](const std::string&, const std::vector<std::uint8_t>&, bool) {
        return platform::WholeWriteResult{platform::WholeWriteError::kNoAccess, "the page writes no file"};
      },
      [](const std::string&, const std::string&) { return false; }};
  view::CommandResult result = view::RunViewCommand({"--preview", "--csv", "--", name}, files);
  return {result.exit_code, std::move(result.out), std::move(result.err)};
}

PageReport CopyTableForPage(const std::string& name, const Bytes& copy) {
  ViewedFile viewed = ViewFile(name);
  if (!viewed.model) return {1, "", ""};
  view::ReportOptions options;
  options.format = view::Format::kCsv;
  view::Report report = view::CopyReport(*viewed.model, viewed.facts, ShownPart(copy), options);
  return {0, std::move(report.out), std::move(report.notes)};
}

PageReport PreviewJsonForPage(const std::string& name) { return JsonOf(name, nullptr); }

PageReport CopyJsonForPage(const std::string& name, const Bytes& copy) {
  return JsonOf(name, &copy);
}

Recognised RecogniseForPage(const std::string& name, const Bytes& bytes) {
  view::Recognition recognition = view::RecogniseModel(name, bytes);
  Recognised recognised;
  if (recognition.model) {
    recognised.known = true;
    recognised.radio = recognition.model->radio;
    recognised.package = recognition.model->package;
  } else {
    recognised.why_not = recognition.why_not;
  }
  return recognised;
}

}  // namespace orv::web
