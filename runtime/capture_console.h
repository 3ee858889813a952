// A console that keeps what is printed and answers questions from a script:
// for tests, and for previews that show no dialogue.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console_io.h"

namespace orv {

class CaptureConsole : public platform::ConsoleIo {
 public:
  CaptureConsole() = default;
  explicit CaptureConsole(std::vector<std::string> replies)
      : replies_(replies.begin(), replies.end()) {}

  platform::WriteResult Write(std::string_view bytes) override {
    screen_.append(bytes);
    return {};
  }
  std::string_view ClearSequence() const override { return "\f"; }
  Reply ReadLine(std::string& line, int) override {
    if (replies_.empty()) return Reply::kEnd;
    line = replies_.front();
    replies_.pop_front();
    return Reply::kLine;
  }
  bool EchoReplies() const override { return true; }
  bool ScreenIsTerminal() const override { return false; }
  void TellError(std::string_view line) override { errors_ += std::string(line) + "\n"; }
  void WaitForKey() override { ++key_waits_; }

  // Everything printed so far, replies echoed, a clear screen shown as "\f".
  const std::string& Screen() const { return screen_; }
  int KeyWaits() const { return key_waits_; }
  // The lines told on the error stream.
  const std::string& Errors() const { return errors_; }

 private:
  std::deque<std::string> replies_;
  std::string screen_;
  std::string errors_;
  int key_waits_ = 0;
};

}  // namespace orv
