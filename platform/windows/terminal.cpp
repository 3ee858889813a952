// The console of the real program on Windows. Standard input and output are
// used as handles, never through the C runtime's text mode (which would end
// input at Ctrl+Z and turn line ends around). A console is what
// GetConsoleMode accepts (the NUL device is none). Text on a console goes
// through the wide-character calls, so the console's code page does not
// matter; anything else receives the bytes unchanged.
#include "platform/terminal.h"

#include <windows.h>

#include <string>

#include "platform/signals.h"
#include "platform/windows/stop_event.h"
#include "platform/windows/wide.h"

namespace orv::platform {
namespace {

using windows::Narrow;
using windows::StopEvent;
using windows::Wide;

constexpr std::string_view kClearAndHome = "\x1b[2J\x1b[H";

bool IsUsable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// Reads a pipe (or a file, or NUL) on a thread of its own, one chunk when
// asked: a read waiting on a pipe cannot be broken off, and the main thread
// must still see Ctrl+C. It lives as long as the process, as its thread may.
struct PipeReader {
  HANDLE input = nullptr;
  HANDLE want = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  char chunk[4096];
  DWORD got = 0;
  bool ok = false;

  static DWORD WINAPI Run(void* self) {
    PipeReader& reader = *static_cast<PipeReader*>(self);
    for (;;) {
      WaitForSingleObject(reader.want, INFINITE);
      reader.got = 0;
      reader.ok = ReadFile(reader.input, reader.chunk, sizeof reader.chunk, &reader.got, nullptr);
      const bool last = !reader.ok || reader.got == 0;
      SetEvent(reader.done);
      if (last) return 0;
    }
  }
};

// Keys that are no answer to "hit any key" on their own.
bool IsModifierKey(WORD key) {
  switch (key) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_CAPITAL: case VK_NUMLOCK:
    case VK_SCROLL: case VK_LWIN: case VK_RWIN: case VK_APPS:
      return true;
    default:
      return false;
  }
}

class StandardConsole : public ConsoleIo {
 public:
  StandardConsole()
      : in_(GetStdHandle(STD_INPUT_HANDLE)), out_(GetStdHandle(STD_OUTPUT_HANDLE)) {
    input_is_console_ = IsUsable(in_) && GetConsoleMode(in_, &in_mode_);
    output_is_console_ = IsUsable(out_) && GetConsoleMode(out_, &out_mode_);
    if (!IsUsable(in_)) at_end_ = true;
    if (input_is_console_) {
      // Line input with the console's own editing and echo, Ctrl+C as an event.
      const DWORD line_mode =
          in_mode_ | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;
      in_mode_changed_ = line_mode != in_mode_ && SetConsoleMode(in_, line_mode);
    }
    if (output_is_console_) {
      const DWORD vt_mode =
          out_mode_ | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
      vt_ = (out_mode_ & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
      if (!vt_ && SetConsoleMode(out_, vt_mode)) {
        vt_ = true;
        out_mode_changed_ = true;
      }
    }
  }

  ~StandardConsole() override {
    // The console as it was found.
    if (in_mode_changed_) SetConsoleMode(in_, in_mode_);
    if (out_mode_changed_) SetConsoleMode(out_, out_mode_);
  }

  void Write(std::string_view bytes) override {
    if (!IsUsable(out_)) return;
    if (!output_is_console_) {
      WriteBytes(bytes);
      return;
    }
    if (!vt_ && bytes == kClearAndHome) {
      FillClear();
      return;
    }
    WriteText(bytes);
  }

  std::string_view ClearSequence() const override {
    return output_is_console_ ? kClearAndHome : std::string_view("\f");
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
      if (!(input_is_console_ ? ReadConsoleMore() : ReadPipeMore())) {
        pending_.clear();
        return Reply::kBreak;
      }
    }
  }

  bool EchoReplies() const override { return !input_is_console_; }

  void WaitForKey() override {
    if (!input_is_console_) return;
    Sleep(300);
    // Keys typed ahead, a Ctrl+C among them, are not the answer.
    FlushConsoleInputBuffer(in_);
    pending_.clear();
    ResetEvent(StopEvent());
    if (TakeStopRequest() == StopRequest::kTerminate) DieOfHeldSignal();
    DWORD mode = 0;
    if (!GetConsoleMode(in_, &mode)) return;
    const DWORD single_key = (mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) |
                             ENABLE_PROCESSED_INPUT;
    if (!SetConsoleMode(in_, single_key)) return;
    // A key, Ctrl+C, the console's end or an error all end the wait.
    for (;;) {
      ResetEvent(StopEvent());
      StopRequest stop = TakeStopRequest();
      if (stop == StopRequest::kTerminate) {
        SetConsoleMode(in_, mode);
        DieOfHeldSignal();
      }
      if (stop == StopRequest::kInterrupt) break;
      HANDLE waits[2] = {in_, StopEvent()};
      const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
      if (woke == WAIT_OBJECT_0 + 1) continue;
      if (woke != WAIT_OBJECT_0) break;
      INPUT_RECORD record;
      DWORD count = 0;
      if (!ReadConsoleInputW(in_, &record, 1, &count) || count == 0) break;
      if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
          !IsModifierKey(record.Event.KeyEvent.wVirtualKeyCode)) {
        break;
      }
    }
    SetConsoleMode(in_, mode);
  }

 private:
  void WriteBytes(std::string_view bytes) {
    while (!bytes.empty()) {
      DWORD n = 0;
      const DWORD ask = bytes.size() > (1u << 20) ? (1u << 20) : static_cast<DWORD>(bytes.size());
      if (!WriteFile(out_, bytes.data(), ask, &n, nullptr)) return;  // nowhere left to show it
      if (n == 0) {
        Sleep(10);  // a pipe in no-wait mode that is full
        continue;
      }
      bytes.remove_prefix(n);
    }
  }

  // UTF-8 for the console; a character cut between two writes waits for its rest.
  void WriteText(std::string_view bytes) {
    std::string text = std::move(partial_);
    partial_.clear();
    text.append(bytes);
    std::size_t whole = text.size();
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
      const unsigned char c = static_cast<unsigned char>(text[text.size() - back]);
      if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
      const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      if (length > back) whole = text.size() - back;
      break;
    }
    partial_ = text.substr(whole);
    std::wstring wide = Wide(std::string_view(text).substr(0, whole));
    std::wstring_view rest = wide;
    while (!rest.empty()) {
      DWORD n = 0;
      const DWORD ask = rest.size() > 8192 ? 8192 : static_cast<DWORD>(rest.size());
      if (!WriteConsoleW(out_, rest.data(), ask, &n, nullptr) || n == 0) return;
      rest.remove_prefix(n);
    }
  }

  // Where the console does not take the clear sequence: blanks over the
  // whole buffer, the cursor home.
  void FillClear() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info)) return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD home{0, 0};
    DWORD written = 0;
    FillConsoleOutputCharacterW(out_, L' ', cells, home, &written);
    FillConsoleOutputAttribute(out_, info.wAttributes, cells, home, &written);
    SetConsoleCursorPosition(out_, home);
  }

  // Takes a stop held now or before: false for Ctrl+C; a termination ends
  // the process here.
  static bool NoInterrupt() {
    ResetEvent(StopEvent());
    switch (TakeStopRequest()) {
      case StopRequest::kNone: return true;
      case StopRequest::kInterrupt: return false;
      case StopRequest::kTerminate: DieOfHeldSignal();
    }
    return true;
  }

  // One line typed at the console (the console edits and echoes it). False
  // for Ctrl+C.
  bool ReadConsoleMore() {
    if (!NoInterrupt()) return false;
    wchar_t buffer[1024];
    DWORD count = 0;
    SetLastError(ERROR_SUCCESS);
    const BOOL ok = ReadConsoleW(in_, buffer, 1024, &count, nullptr);
    const DWORD error = GetLastError();
    if (!ok || count == 0) {
      // Ctrl+C ends the read with nothing; its event comes on another thread.
      if (WaitForSingleObject(StopEvent(), 500) == WAIT_OBJECT_0 && !NoInterrupt()) return false;
      if (!ok && error != ERROR_OPERATION_ABORTED) at_end_ = true;
      if (ok && count == 0) at_end_ = true;
      return true;
    }
    std::string text = Narrow(std::wstring_view(buffer, count));
    // Ctrl+Z at the start of a line ends the input, as on the Windows console.
    const bool line_start = pending_.empty();
    if (line_start && !text.empty() && text.front() == '\x1a') {
      at_end_ = true;
      return true;
    }
    pending_ += text;
    return true;
  }

  // One chunk from a pipe or file, read on the reader's thread while this one
  // waits for it or for Ctrl+C. False for Ctrl+C (the read stays asked for).
  bool ReadPipeMore() {
    if (reader_ == nullptr) {
      reader_ = new PipeReader;  // never freed: see PipeReader
      reader_->input = in_;
      HANDLE thread = CreateThread(nullptr, 0, PipeReader::Run, reader_, 0, nullptr);
      if (thread == nullptr) {
        at_end_ = true;
        return true;
      }
      CloseHandle(thread);
    }
    if (!read_asked_) {
      SetEvent(reader_->want);
      read_asked_ = true;
    }
    for (;;) {
      if (!NoInterrupt()) return false;
      HANDLE waits[2] = {reader_->done, StopEvent()};
      const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
      if (woke == WAIT_OBJECT_0 + 1) continue;
      if (woke != WAIT_OBJECT_0) {
        at_end_ = true;
        return true;
      }
      read_asked_ = false;
      if (!reader_->ok || reader_->got == 0) {
        at_end_ = true;
      } else {
        pending_.append(reader_->chunk, reader_->got);
      }
      return true;
    }
  }

  static Reply Finish(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return Reply::kLine;
  }

  HANDLE in_;
  HANDLE out_;
  DWORD in_mode_ = 0;
  DWORD out_mode_ = 0;
  bool input_is_console_ = false;
  bool output_is_console_ = false;
  bool in_mode_changed_ = false;
  bool out_mode_changed_ = false;
  bool vt_ = false;
  bool at_end_ = false;
  bool read_asked_ = false;
  PipeReader* reader_ = nullptr;
  std::string pending_;
  std::string partial_;
};

}  // namespace

std::unique_ptr<ConsoleIo> MakeStandardConsole() { return std::make_unique<StandardConsole>(); }

}  // namespace orv::platform
