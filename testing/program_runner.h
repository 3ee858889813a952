// Runs the built orvantik binary the way a user does: in a directory of its
// own, with files made by the test, a scripted standard input (or a
// pseudo-terminal), and its whole output kept.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/bytes.h"
#include "testing/scratch_dir.h"

namespace orv::testkit {

struct RunOptions {
  // Standard input: this text through a pipe; nullopt closes it (reads see end of input).
  std::optional<std::string> input = std::string();
  // Run as an unprivileged user (so file modes hold even when the tests run as root).
  // Programs named by the environment run as the tests do: the caller takes
  // care that file modes hold for it.
  bool unprivileged = false;
  // RLIMIT_FSIZE for the run, in bytes (only for the programs built beside the tests).
  std::optional<std::int64_t> file_size_limit;
  // RLIMIT_NOFILE for the run: how many file descriptors it may hold, the
  // three standard ones included (only for the programs built beside the tests).
  std::optional<int> open_files_limit;
  // Standard input stays open (and silent) after the input text, until the program ends.
  bool keep_input_open = false;
  // Sent once, when the output first holds signal_after (a stop at a question).
  std::string signal_after;
  int signal_number = 0;
  std::chrono::milliseconds timeout{10000};
};

struct ProgramRun {
  std::string out;
  std::string err;
  int exit_code = -1;     // -1 when ended by a signal
  int term_signal = 0;    // the signal that ended it, if any
  bool timed_out = false;
  long max_rss_kib = 0;   // the most memory the program held
};

// The programs under test: the ones built beside the tests, or what the
// environment names in ORVANTIK_TEST_PROGRAM and ORVANTIK_TEST_VIEW_PROGRAM
// (scripts/run-windows-tests names wrappers that run the Windows programs
// under wine).
std::string ProgramUnderTest();
std::string ViewProgramUnderTest();
// True when the programs under test are not the ones built beside the tests.
bool DrivesOtherPrograms();
// The programs under test as a command prompt starts them, on the console
// that the prompt keeps: what ORVANTIK_TEST_PROGRAM_FROM_A_PROMPT and
// ORVANTIK_TEST_VIEW_PROGRAM_FROM_A_PROMPT name (scripts/run-windows-tests:
// the Windows programs run by wine's cmd /c), else the programs under test
// (a terminal belongs to the shell that started the program already). Empty
// when other programs are driven and no prompt is named.
std::string ProgramFromAPrompt();
std::string ViewProgramFromAPrompt();

// Runs orvantik with these arguments in the directory.
ProgramRun RunProgram(const ScratchDir& dir, const std::vector<std::string>& args,
                      const RunOptions& options = {});
// Runs another built binary (such as orvantik-view) the same way.
ProgramRun RunBinary(const std::string& binary, const ScratchDir& dir,
                     const std::vector<std::string>& args, const RunOptions& options = {});

// The emulator that the tests run under (qemu-user for the ARM builds), as
// the words of its command line: empty on the machine the tests are built for.
std::vector<std::string> EmulatorWords();
bool RunsUnderAnEmulator();

// The argument vector for execv: the emulator's words if any, binary, then
// args, then a null pointer; the pointers point into storage, which must
// outlive them.
std::vector<char*> Argv(const std::string& binary, const std::vector<std::string>& args,
                        std::vector<std::string>& storage);

// Makes the directory usable by the unprivileged user (for RunOptions::unprivileged).
void OpenDirToAll(const ScratchDir& dir);

// Standard outputs that take nothing, for a forked child just before it
// starts the program: /dev/full, and a pipe whose reader is gone (with
// SIGPIPE at its default, as a shell leaves it).
void StdoutToFullDisk();
void StdoutToReaderlessPipe();

// orvantik on a pseudo-terminal of 80 columns, driven key by key.
class PtySession {
 public:
  // TERM is xterm; environment: "NAME=value" sets a variable, a bare "NAME"
  // removes it; screen_file: standard output goes to this file in dir
  // instead (the keyboard stays on the terminal); binary: the program to
  // run (ORVANTIK_VIEW_BINARY for orvantik-view), orvantik when empty.
  PtySession(const ScratchDir& dir, const std::vector<std::string>& args,
             const std::vector<std::string>& environment = {},
             const std::string& screen_file = "", const std::string& binary = "");
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void Send(std::string_view keys);
  // Gives the terminal another width, as a resized window does (the program
  // gets SIGWINCH).
  void Resize(int columns);
  // Reads until the output so far contains the text; false on timeout or end.
  bool WaitFor(std::string_view text, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Reads until the program ends; returns its exit code (-1 when killed by a signal).
  int WaitExit(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Everything the terminal received so far (for the Windows programs under
  // wine, without the marks of wine's console drawing).
  const std::string& Output() const { return output_; }
  // True when the program, ending, asked for a key to close its console
  // window and WaitExit gave it one (the Windows programs under wine; the
  // line is then no part of Output()).
  bool WaitedForAKeyAtTheEnd() const { return waited_for_a_key_at_the_end_; }
  pid_t pid() const { return pid_; }
  // The terminal's local modes (c_lflag) as the program has them set or left
  // them, read through a descriptor of the terminal that the test keeps.
  unsigned LocalModes() const;
  // The bytes typed that nobody has read, left for whatever reads the
  // terminal next (the shell, once the program has ended). Takes them.
  std::string UnreadInput();

 private:
  bool ReadSome(std::chrono::milliseconds timeout);
  int master_ = -1;
  int terminal_ = -1;  // the program's side, kept open so its modes outlive the program
  pid_t pid_ = -1;
  std::string raw_;
  std::string output_;
  bool exited_ = false;
  int exit_code_ = -1;
  bool waited_for_a_key_at_the_end_ = false;
};

// The screen text of a run up to the banner's end, for tests that compare the rest.
std::string BannerText();
// What a Windows program shows at its end when its console window is its own.
inline constexpr std::string_view kOwnWindowLine = "Press any key to close this window.";
// Clears the screen the way the program does when its output is not a terminal.
inline constexpr std::string_view kClearNotTerminal = "\f";
// kClearNotTerminal and the banner: how every run's screen begins when its
// output is not a terminal.
std::string ClearedBanner();

}  // namespace orv::testkit
