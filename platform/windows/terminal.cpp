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
#include "platform/standard_output.h"
#include "platform/windows/console_window.h"
#include "platform/windows/stop_event.h"
#include "platform/windows/wide.h"

namespace orv::platform {
namespace {

using windows::Narrow;
using windows::StopEvent;
using windows::Wide;

constexpr std::string_view kClearAndHome = "\x1b[2J\x1b[H";

bool IsUsable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// Reads standard input on a thread of its own, one chunk when asked: a
// read waiting on a pipe is not broken off by Ctrl+C, nor (under wine) a line
// being typed at the console, and the main thread must still see Ctrl+C. A
// console line comes through the console's own editing and echo, as UTF-8.
// It lives as long as the process, as its thread may.
struct InputReader {
  HANDLE input = nullptr;
  bool console = false;
  HANDLE want = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::string chunk;
  bool ok = false;
  DWORD error = ERROR_SUCCESS;

  static DWORD WINAPI Run(void* self) {
    InputReader& reader = *static_cast<InputReader*>(self);
    for (;;) {
      WaitForSingleObject(reader.want, INFINITE);
      reader.chunk.clear();
      SetLastError(ERROR_SUCCESS);
      if (reader.console) {
        wchar_t buffer[1024];
        DWORD count = 0;
        reader.ok = ReadConsoleW(reader.input, buffer, 1024, &count, nullptr);
        reader.error = GetLastError();
        if (reader.ok) reader.chunk = Narrow(std::wstring_view(buffer, count));
      } else {
        char buffer[4096];
        DWORD count = 0;
        reader.ok = ReadFile(reader.input, buffer, sizeof buffer, &count, nullptr);
        reader.error = GetLastError();
        if (reader.ok) reader.chunk.assign(buffer, count);
      }
      // A console read that Ctrl+C broke off comes back empty: the console
      // goes on after it. A pipe or file at its end does not.
      const bool last = !reader.console && (!reader.ok || reader.chunk.empty());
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

  WriteResult Write(std::string_view bytes) override {
    if (!IsUsable(out_)) return {};  // no screen: nothing to show it on
    if (!output_is_console_) return WriteBytes(bytes);
    if (!vt_ && bytes == kClearAndHome) {
      FillClear();
      return {};
    }
    return WriteText(bytes);
  }

  std::string_view ClearSequence() const override {
    return output_is_console_ ? kClearAndHome : std::string_view("\f");
  }

  // Lines from the console (a line as the console's editing gave it) or a
  // pipe: each byte looked at once, and only what a reply can use kept (plus
  // one byte, to tell a carriage return at the line's end from one further
  // on). The cursor column does not matter: the console edits the line itself.
  Reply ReadLine(std::string& line, int) override {
    line.clear();
    std::size_t length = 0;  // of the whole line, kept or not
    for (;;) {
      if (read_at_ < buffer_.size()) {
        const std::size_t newline = buffer_.find('\n', read_at_);
        const std::size_t taken =
            (newline == std::string::npos ? buffer_.size() : newline) - read_at_;
        const std::size_t room = kLongestReply + 1 - line.size();
        line.append(buffer_, read_at_, taken < room ? taken : room);
        length += taken;
        read_at_ += taken;
        if (newline != std::string::npos) {
          ++read_at_;
          return Finish(line, length);
        }
      }
      if (at_end_) {
        if (length == 0) return Reply::kEnd;
        return Finish(line, length);
      }
      buffer_.clear();
      read_at_ = 0;
      if (!ReadMore(length == 0)) {
        buffer_.clear();
        return Reply::kBreak;
      }
    }
  }

  bool EchoReplies() const override { return !input_is_console_; }
  bool ScreenIsTerminal() const override { return output_is_console_; }

  void TellError(std::string_view line) override {
    WriteStandardError(ErrorStreamLine(line));
  }

  void WaitForKey() override {
    // Nobody is asked for a key where the question is not seen, and nobody
    // can answer it where the keys do not come from a keyboard.
    if (!input_is_console_ || !output_is_console_) return;
    if (!windows::ConsoleWindowIsShown()) return;
    Sleep(300);
    // Keys typed ahead, a Ctrl+C among them, are not the answer.
    FlushConsoleInputBuffer(in_);
    buffer_.clear();
    read_at_ = 0;
    ResetEvent(StopEvent());
    if (TakeStopRequest() == StopRequest::kTerminate) DieOfHeldSignal();
    DWORD mode = 0;
    if (!GetConsoleMode(in_, &mode)) return;
    const DWORD single_key = (mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) |
                             ENABLE_PROCESSED_INPUT;
    if (!SetConsoleMode(in_, single_key)) return;
    // A line read that Ctrl+C did not break off (so it is under wine) still
    // waits on the reader's thread: in single-key mode the next key ends it,
    // and that is the key. Elsewhere the keys are read here.
    bool line_read_waiting =
        read_asked_ && WaitForSingleObject(reader_->done, 0) != WAIT_OBJECT_0;
    read_asked_ = line_read_waiting;
    // A key, Ctrl+C, the console's end or an error all end the wait.
    for (;;) {
      ResetEvent(StopEvent());
      StopRequest stop = TakeStopRequest();
      if (stop == StopRequest::kTerminate) {
        SetConsoleMode(in_, mode);
        DieOfHeldSignal();
      }
      if (stop == StopRequest::kInterrupt) break;
      HANDLE waits[2] = {line_read_waiting ? reader_->done : in_, StopEvent()};
      const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
      if (woke == WAIT_OBJECT_0 + 1) continue;
      if (woke != WAIT_OBJECT_0) break;
      if (line_read_waiting) {
        read_asked_ = false;
        if (!reader_->chunk.empty()) break;
        // The read was broken off late (by the Ctrl+C before): no key yet.
        line_read_waiting = false;
        continue;
      }
      INPUT_RECORD record;
      DWORD count = 0;
      if (!ReadConsoleInputW(in_, &record, 1, &count) || count == 0) break;
      if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
          !IsModifierKey(record.Event.KeyEvent.wVirtualKeyCode)) {
        break;
      }
    }
    SetConsoleMode(in_, mode);
    windows::NoteLastKeyWaited();
  }

 private:
  WriteResult WriteBytes(std::string_view bytes) {
    while (!bytes.empty()) {
      DWORD n = 0;
      const DWORD ask = bytes.size() > (1u << 20) ? (1u << 20) : static_cast<DWORD>(bytes.size());
      if (!WriteFile(out_, bytes.data(), ask, &n, nullptr)) {
        return {WriteResult::Kind::kFailed, windows::ErrorText(GetLastError())};
      }
      if (n == 0) {
        // A pipe in no-wait mode that is full: a stop must not wait for it.
        if (StopAsked()) return {WriteResult::Kind::kStopped, ""};
        Sleep(10);
        continue;
      }
      bytes.remove_prefix(n);
    }
    return {};
  }

  // UTF-8 for the console; a character cut between two writes waits for its rest.
  WriteResult WriteText(std::string_view bytes) {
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
      if (!WriteConsoleW(out_, rest.data(), ask, &n, nullptr) || n == 0) {
        return {WriteResult::Kind::kFailed, windows::ErrorText(GetLastError())};
      }
      rest.remove_prefix(n);
    }
    return {};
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

  // Starts the reader when it is first needed and asks it for a chunk,
  // unless one is asked for already. False when there is no reader.
  bool AskReader() {
    if (reader_ == nullptr) {
      reader_ = new InputReader;  // never freed: see InputReader
      reader_->input = in_;
      reader_->console = input_is_console_;
      HANDLE thread = CreateThread(nullptr, 0, InputReader::Run, reader_, 0, nullptr);
      if (thread == nullptr) return false;
      CloseHandle(thread);
    }
    if (!read_asked_) {
      SetEvent(reader_->want);
      read_asked_ = true;
    }
    return true;
  }

  // One chunk of input (a typed line, or what a pipe holds), read on the
  // reader's thread while this one waits for it or for Ctrl+C. False for
  // Ctrl+C; the read stays asked for.
  bool ReadMore(bool line_start) {
    if (!AskReader()) {
      at_end_ = true;
      return true;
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
      if (!input_is_console_) {
        if (!reader_->ok || reader_->chunk.empty()) {
          at_end_ = true;
        } else {
          buffer_ = std::move(reader_->chunk);
        }
        return true;
      }
      if (!reader_->ok && reader_->error != ERROR_OPERATION_ABORTED) {
        at_end_ = true;  // the console has gone
        return true;
      }
      if (reader_->chunk.empty()) {
        // A line read ends with nothing only when Ctrl+C (or Ctrl+Break)
        // broke it off. Its event comes on another thread (and under wine,
        // for a key typed on a raw terminal, not at all): a break either way.
        WaitForSingleObject(StopEvent(), 500);
        NoInterrupt();  // takes the interrupt; a termination ends the run here
        return false;
      }
      // Ctrl+Z at the start of a line ends the input, as on the Windows console.
      if (line_start && reader_->chunk.front() == '\x1a') {
        at_end_ = true;
        return true;
      }
      buffer_ = std::move(reader_->chunk);
      return true;
    }
  }

  static Reply Finish(std::string& line, std::size_t length) {
    if (length == line.size() && !line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kLongestReply) line.resize(kLongestReply);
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
  InputReader* reader_ = nullptr;
  std::string buffer_;  // input read and not yet taken, from read_at_ on
  std::size_t read_at_ = 0;
  std::string partial_;
};

}  // namespace

std::unique_ptr<ConsoleIo> MakeStandardConsole() { return std::make_unique<StandardConsole>(); }

}  // namespace orv::platform
