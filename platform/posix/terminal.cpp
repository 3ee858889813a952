#include "platform/terminal.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/piped_lines.h"
#include "platform/posix/control_sequence.h"
#include "platform/posix/descriptors.h"
#include "platform/posix/reply_editor.h"
#include "platform/posix/stop_signal_set.h"
#include "platform/posix/terminal_modes.h"
#include "platform/signals.h"

namespace orv::platform {
namespace {

// A terminal that declares it cannot take escape sequences (or declares
// nothing) gets none.
bool TerminalTakesEscapes() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

class StandardConsole : public ConsoleIo {
 public:
  StandardConsole()
      : output_is_terminal_(isatty(1) == 1),
        input_is_terminal_(isatty(0) == 1),
        editing_(input_is_terminal_ && output_is_terminal_),
        escapes_(TerminalTakesEscapes()) {
    // At once, so that no key typed before the first question is taken by the
    // terminal's own line input (and shown twice, or an end of input lost);
    // a run in the background leaves the terminal alone until it asks.
    if (editing_ && tcgetpgrp(0) == getpgrp()) SetEditorModes();
    if (editing_) CatchWindowResize();
  }

  WriteResult Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      ssize_t n = write(1, bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
        // Interrupted while the output could take nothing (a full pipe that
        // nobody reads): a stop signal must not wait for it.
        if (StopAsked()) return {WriteResult::Kind::kStopped, ""};
        if (errno != EINTR) {
          pollfd out{1, POLLOUT, 0};
          if (poll(&out, 1, -1) < 0 && errno == EINTR && StopAsked()) {
            return {WriteResult::Kind::kStopped, ""};
          }
        }
        continue;
      }
      return {WriteResult::Kind::kFailed,
              n < 0 ? std::strerror(errno) : "nothing could be written"};
    }
    return {};
  }

  std::string_view ClearSequence() const override {
    return output_is_terminal_ && escapes_ ? std::string_view("\x1b[2J\x1b[H")
                                           : std::string_view("\f");
  }

  Reply ReadLine(std::string& line, int start_column) override {
    if (editing_ && !at_end_) return EditLine(line, start_column);
    return PipedLine(line);
  }

  bool EchoReplies() const override { return !input_is_terminal_; }
  bool ScreenIsTerminal() const override { return output_is_terminal_; }

  void TellError(std::string_view line) override {
    WriteAll(2, ErrorStreamLine(line));
  }

  void WaitForKey() override {
    // Nobody is asked for a key where the question is not seen, and nobody
    // can answer it where the keys do not come from a keyboard.
    if (!input_is_terminal_ || !output_is_terminal_) return;
    struct timespec pause {0, 300'000'000};
    RetryOnSignal([&] { return nanosleep(&pause, &pause); });  // the rest of the pause
    // Keys typed ahead, a Ctrl+C among them, are not the answer.
    tcflush(0, TCIFLUSH);
    typed_ahead_.clear();
    if (TakeStopRequest() == StopRequest::kTerminate) DieOfHeldSignal();
    struct termios now;
    if (tcgetattr(0, &now) != 0) return;
    struct termios single_key = now;
    single_key.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    single_key.c_cc[VMIN] = 1;
    single_key.c_cc[VTIME] = 0;
    if (!ChangeTerminalModes(single_key)) return;
    // A key, Ctrl+C, the end of input or an error all end the wait.
    if (WaitForInput(false) == Wait::kReady) {
      char key = 0;
      RetryOnSignal([&] { return read(0, &key, 1); });
      if (key == '\x1b') TakeRestOfSequence();
    }
    RestoreTerminalModes();
    editor_modes_set_ = false;
  }

 private:
  enum class Wait { kReady, kBreak, kError, kResized };

  // Waits until input can be read, taking any stop that arrives meanwhile or
  // arrived before (the stop signals are let in only inside pselect, so none
  // is missed between the check and the wait). SIGTERM and SIGHUP end the
  // process here, after the terminal's modes are put back. With resizes, a
  // change of the window's size ends the wait too.
  Wait WaitForInput(bool resizes) {
    sigset_t stops = StopSignalSet();
    if (resizes) sigaddset(&stops, SIGWINCH);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &stops, &before);
    Wait result = Wait::kReady;
    for (;;) {
      StopRequest stop = TakeStopRequest();
      if (stop == StopRequest::kInterrupt) {
        result = Wait::kBreak;
        break;
      }
      if (stop == StopRequest::kTerminate) {
        sigprocmask(SIG_SETMASK, &before, nullptr);
        DieOfHeldSignal();
      }
      if (resizes && TakeWindowResize()) {
        result = Wait::kResized;
        break;
      }
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(0, &readable);
      int rc = pselect(1, &readable, nullptr, nullptr, nullptr, &before);
      if (rc > 0) break;
      // Not RetryOnSignal: the signal that ended the wait is looked at first.
      if (rc < 0 && errno == EINTR) continue;
      result = Wait::kError;
      break;
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return result;
  }

  // A cursor or function key is one key, though the terminal sends it as an
  // escape sequence: the bytes behind the ESC that belong to it are read too,
  // so that none of them is left for the shell as typed text.
  static void TakeRestOfSequence() {
    ControlSequence sequence;
    sequence.Start();
    while (sequence.Active()) {
      pollfd in{0, POLLIN, 0};
      if (poll(&in, 1, 50) <= 0) return;
      char byte;
      if (RetryOnSignal([&] { return read(0, &byte, 1); }) != 1) return;
      sequence.Feed(static_cast<unsigned char>(byte));
    }
  }

  // Lines from a pipe or a file, read in large pieces.
  Reply PipedLine(std::string& line) {
    PipedLineCut cut;
    for (;;) {
      if (read_at_ < buffer_end_) {
        std::string_view rest(buffer_.get() + read_at_, buffer_end_ - read_at_);
        const bool ended = cut.Take(rest);
        read_at_ = buffer_end_ - rest.size();
        if (ended) {
          line = cut.Line();
          return Reply::kLine;
        }
      }
      if (at_end_) {
        if (cut.Empty()) return Reply::kEnd;
        line = cut.Line();
        return Reply::kLine;
      }
      switch (WaitForInput(false)) {
        case Wait::kReady: break;
        case Wait::kResized: break;
        case Wait::kBreak:
          buffer_end_ = read_at_ = 0;
          return Reply::kBreak;
        case Wait::kError:
          at_end_ = true;
          continue;
      }
      // Not cleared first: only what read() fills is ever looked at.
      if (!buffer_) buffer_.reset(new char[kChunk]);
      read_at_ = 0;
      ssize_t n = read(0, buffer_.get(), kChunk);
      buffer_end_ = n > 0 ? static_cast<std::size_t>(n) : 0;
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) at_end_ = true;
    }
  }

  // A reply typed on a terminal, edited key by key. The terminal stays in the
  // editor's modes from the first question on (keys typed while the program
  // works are shown once, when the next question takes them), and gets back
  // the modes it had when the program ends.
  bool SetEditorModes() {
    struct termios now;
    if (tcgetattr(0, &now) != 0) return false;
    show_control_ = (now.c_lflag & ECHO) != 0 && (now.c_lflag & ECHOCTL) != 0;
    erase_ = now.c_cc[VERASE];
    struct termios editing = now;
    editing.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    editing.c_cc[VMIN] = 1;
    editing.c_cc[VTIME] = 0;
    editor_modes_set_ = ChangeTerminalModes(editing);
    return editor_modes_set_;
  }

  // Asks the terminal where its cursor is (ESC [ 6 n, answered by ESC [ row
  // ; column R); keys typed meanwhile are kept for the reply. None when the
  // terminal takes no escape sequences or does not answer at once (a late
  // answer is a control sequence like any other, and dropped).
  std::optional<int> CursorColumn() {
    if (!escapes_ || WriteAll(1, "\x1b[6n") != 0) return std::nullopt;
    std::string read_so_far;
    for (int wait = 0; wait < 4; ++wait) {
      pollfd in{0, POLLIN, 0};
      if (poll(&in, 1, 50) <= 0) continue;
      char chunk[256];
      const ssize_t n = read(0, chunk, sizeof chunk);
      if (n <= 0) break;
      read_so_far.append(chunk, static_cast<std::size_t>(n));
      for (std::size_t at = read_so_far.find("\x1b["); at != std::string::npos;
           at = read_so_far.find("\x1b[", at + 1)) {
        const std::size_t semicolon = read_so_far.find_first_not_of("0123456789", at + 2);
        if (semicolon == at + 2 || semicolon == std::string::npos || read_so_far[semicolon] != ';') continue;
        const std::size_t end = read_so_far.find_first_not_of("0123456789", semicolon + 1);
        if (end == semicolon + 1 || end == std::string::npos || read_so_far[end] != 'R') continue;
        const int column = std::atoi(read_so_far.c_str() + semicolon + 1) - 1;
        read_so_far.erase(at, end + 1 - at);
        typed_ahead_ += read_so_far;
        return column;
      }
    }
    typed_ahead_ += read_so_far;
    return std::nullopt;
  }

  static int Width() {
    struct winsize size {};
    return ioctl(1, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
  }

  Reply EditLine(std::string& line, int start_column) {
    if (!editor_modes_set_ && !SetEditorModes()) return PipedLine(line);
    TakeWindowResize();  // the width is read now
    std::optional<ReplyEditor> editor;
    editor.emplace(start_column, Width(), escapes_, erase_, earlier_, kLongestReply);
    TakeCtrlZ();  // a stop before this question leaves it alone
    std::string echo;
    for (;;) {
      if (typed_ahead_.empty()) {
        if (const std::optional<Reply> ended = TakeKeys(editor)) return *ended;
        continue;
      }
      const unsigned char byte = static_cast<unsigned char>(typed_ahead_.front());
      typed_ahead_.erase(0, 1);
      ReplyEditor::Step step = editor->Feed(byte, echo);
      if (typed_ahead_.empty() || step != ReplyEditor::Step::kTyping) {
        WriteAll(1, echo);
        echo.clear();
      }
      if (step == ReplyEditor::Step::kEnd) {
        at_end_ = true;
        return Reply::kEnd;
      }
      if (step == ReplyEditor::Step::kDone) {
        line = editor->Line();
        if (!line.empty() && (earlier_.empty() || earlier_.back() != line)) earlier_.push_back(line);
        return Reply::kLine;
      }
    }
  }

  // Waits for the next keys and reads them into typed_ahead_ (or nothing,
  // when the wait ended otherwise); what ends the reply instead is returned.
  std::optional<Reply> TakeKeys(std::optional<ReplyEditor>& editor) {
    if (editor->InSequence()) {
      // A lone Escape key: its sequence does not follow at once.
      pollfd in{0, POLLIN, 0};
      if (poll(&in, 1, 50) == 0) editor->EscapeAlone();
    }
    std::string echo;
    switch (WaitForInput(true)) {
      case Wait::kReady: break;
      case Wait::kResized: {
        // Another change of size while the terminal answered: asked again,
        // so that the reply is drawn for the width the terminal has now.
        std::optional<int> column;
        int rounds = 0;
        do {
          column = CursorColumn();
        } while (TakeWindowResize() && ++rounds < 5);
        editor->Resize(Width(), column, echo);
        WriteAll(1, echo);
        return std::nullopt;
      }
      case Wait::kBreak:
        if (show_control_) editor->Break(echo);
        WriteAll(1, echo);
        return Reply::kBreak;
      case Wait::kError:
        at_end_ = true;
        return Reply::kEnd;
    }
    if (TakeCtrlZ()) {
      // The terminal's own line input dropped the line typed so far at a
      // Ctrl+Z, and the shell has written below it since: the reply starts
      // afresh at the left edge, so that nothing unseen becomes part of it.
      editor.emplace(0, Width(), escapes_, erase_, earlier_, kLongestReply);
    }
    char chunk[256];
    ssize_t n = read(0, chunk, sizeof chunk);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
      at_end_ = true;
      return Reply::kEnd;
    }
    if (n > 0) typed_ahead_.assign(chunk, static_cast<std::size_t>(n));
    return std::nullopt;
  }

  static constexpr std::size_t kChunk = 64 * 1024;

  bool output_is_terminal_;
  bool input_is_terminal_;
  // The reply editor needs the screen on the keyboard's terminal: where the
  // screen goes elsewhere (a log), the terminal's own echo and line editing
  // show the reply where it is typed.
  bool editing_;
  bool escapes_;
  bool at_end_ = false;
  // Piped input read, [0, buffer_end_), not yet taken from read_at_ on.
  std::unique_ptr<char[]> buffer_;
  std::size_t buffer_end_ = 0;
  std::size_t read_at_ = 0;
  // On a terminal: keys read and not yet taken, the replies given so far,
  // and what the terminal's own settings said.
  std::string typed_ahead_;
  std::vector<std::string> earlier_;
  bool editor_modes_set_ = false;
  bool show_control_ = true;
  unsigned char erase_ = 0x7f;
};

}  // namespace

std::unique_ptr<ConsoleIo> MakeStandardConsole() {
  RestoreTerminalModesOnQuit();
  return std::make_unique<StandardConsole>();
}

}  // namespace orv::platform
