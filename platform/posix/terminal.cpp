#include "platform/terminal.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/select.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "platform/signals.h"
#include "platform/posix/stop_signal_set.h"

namespace orv::platform {
namespace {

class StandardConsole : public ConsoleIo {
 public:
  StandardConsole() : output_is_terminal_(isatty(1) == 1), input_is_terminal_(isatty(0) == 1) {}

  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      ssize_t n = write(1, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        pollfd out{1, POLLOUT, 0};
        poll(&out, 1, -1);
        continue;
      }
      if (n <= 0) return;  // nowhere left to show it
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  std::string_view ClearSequence() const override {
    return output_is_terminal_ ? std::string_view("\x1b[2J\x1b[H") : std::string_view("\f");
  }

  Reply ReadLine(std::string& line) override {
    for (;;) {
      std::size_t end = pending_.find('\n');
      if (end != std::string::npos) {
        line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return Finish(line);
      }
      if (at_end_) {
        if (pending_.empty()) return Reply::kEnd;
        line = std::move(pending_);
        pending_.clear();
        return Finish(line);
      }
      switch (WaitForInput()) {
        case Wait::kReady: break;
        case Wait::kBreak:
          pending_.clear();
          return Reply::kBreak;
        case Wait::kError:
          at_end_ = true;
          continue;
      }
      char chunk[4096];
      ssize_t n = read(0, chunk, sizeof chunk);
      if (n > 0) {
        pending_.append(chunk, static_cast<std::size_t>(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        at_end_ = true;
      }
    }
  }

  bool EchoReplies() const override { return !input_is_terminal_; }

  void WaitForKey() override {
    if (!input_is_terminal_) return;
    struct timespec pause {0, 300'000'000};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
    // Keys typed ahead, a Ctrl+C among them, are not the answer.
    tcflush(0, TCIFLUSH);
    pending_.clear();
    if (TakeStopRequest() == StopRequest::kTerminate) DieOfHeldSignal();
    struct termios saved;
    if (tcgetattr(0, &saved) != 0) return;
    struct termios single_key = saved;
    single_key.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    single_key.c_cc[VMIN] = 1;
    single_key.c_cc[VTIME] = 0;
    if (tcsetattr(0, TCSANOW, &single_key) != 0) return;
    // A key, Ctrl+C, the end of input or an error all end the wait.
    if (WaitForInput(&saved) == Wait::kReady) {
      char key;
      while (read(0, &key, 1) < 0 && errno == EINTR) {
      }
    }
    tcsetattr(0, TCSANOW, &saved);
  }

 private:
  enum class Wait { kReady, kBreak, kError };

  // Waits until input can be read, taking any stop that arrives meanwhile or
  // arrived before (the stop signals are let in only inside pselect, so none
  // is missed between the check and the wait). SIGTERM and SIGHUP end the
  // process here, after the terminal settings are put back.
  Wait WaitForInput(const struct termios* restore = nullptr) {
    sigset_t stops = StopSignalSet();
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
        if (restore != nullptr) tcsetattr(0, TCSANOW, restore);
        sigprocmask(SIG_SETMASK, &before, nullptr);
        DieOfHeldSignal();
      }
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(0, &readable);
      int rc = pselect(1, &readable, nullptr, nullptr, nullptr, &before);
      if (rc > 0) break;
      if (rc < 0 && errno == EINTR) continue;
      result = Wait::kError;
      break;
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return result;
  }

  static Reply Finish(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return Reply::kLine;
  }

  bool output_is_terminal_;
  bool input_is_terminal_;
  bool at_end_ = false;
  std::string pending_;
};

}  // namespace

std::unique_ptr<ConsoleIo> MakeStandardConsole() { return std::make_unique<StandardConsole>(); }

}  // namespace orv::platform
