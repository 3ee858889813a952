#include "testing/program_runner.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>


#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <thread>

namespace orv::testkit {
namespace {

constexpr uid_t kNobody = 65534;

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Copies of the built binaries that the unprivileged user can run: the
// checkout may lie in a private home directory (mode 0700, like /root) that
// this user cannot enter. The copies live in a temporary directory of their
// own, readable by all, removed when the test program ends.
class ReachableCopies {
 public:
  ~ReachableCopies() {
    if (dir_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  const std::string& Of(const std::string& binary) {
    auto found = copies_.find(binary);
    if (found != copies_.end()) return found->second;
    if (dir_.empty()) {
      std::string pattern = (std::filesystem::temp_directory_path() / "orvantik-bin-XXXXXX").string();
      if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
      dir_ = pattern;
      if (chmod(dir_.c_str(), 0755) != 0) throw std::runtime_error("chmod failed on " + dir_);
    }
    // One subdirectory a copy, so that each keeps its own name.
    const std::string sub = dir_ + "/" + std::to_string(copies_.size());
    if (mkdir(sub.c_str(), 0755) != 0) throw std::runtime_error("mkdir failed on " + sub);
    const std::string copy = sub + "/" + std::filesystem::path(binary).filename().string();
    std::filesystem::copy_file(binary, copy);
    if (chmod(copy.c_str(), 0755) != 0) throw std::runtime_error("chmod failed on " + copy);
    return copies_.emplace(binary, copy).first->second;
  }

 private:
  std::string dir_;
  std::map<std::string, std::string> copies_;
};

// The binary to start: a reachable copy when the run drops to the unprivileged user.
std::string BinaryFor(const std::string& binary, const RunOptions& options) {
  if (!options.unprivileged || geteuid() != 0 || DrivesOtherPrograms()) return binary;
  static ReachableCopies copies;
  return copies.Of(binary);
}

}  // namespace

std::vector<std::string> EmulatorWords() {
  std::vector<std::string> words;
  std::string_view emulator = ORVANTIK_TEST_EMULATOR;
  while (!emulator.empty()) {
    const std::size_t end = std::min(emulator.find(' '), emulator.size());
    if (end > 0) words.emplace_back(emulator.substr(0, end));
    emulator.remove_prefix(std::min(end + 1, emulator.size()));
  }
  return words;
}

bool RunsUnderAnEmulator() { return !EmulatorWords().empty(); }

std::vector<char*> Argv(const std::string& binary, const std::vector<std::string>& args,
                        std::vector<std::string>& storage) {
  storage.clear();
  // A program built for another processor (the ARM builds) runs under the
  // emulator that runs the tests: no binfmt hands it one by itself. Programs
  // named by the environment are started as they are.
  if (!DrivesOtherPrograms()) storage = EmulatorWords();
  // Every run of a built program runs the program under test in its place.
  if (binary == ORVANTIK_BINARY) {
    storage.push_back(ProgramUnderTest());
  } else if (binary == ORVANTIK_VIEW_BINARY) {
    storage.push_back(ViewProgramUnderTest());
  } else {
    storage.push_back(binary);
  }
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  return argv;
}

void OpenDirToAll(const ScratchDir& dir) { chmod(dir.path().c_str(), 0777); }

void StdoutToFullDisk() {
  const int full = open("/dev/full", O_WRONLY);
  dup2(full, 1);
}

void StdoutToReaderlessPipe() {
  int fds[2];
  if (pipe(fds) != 0) _exit(121);
  close(fds[0]);
  dup2(fds[1], 1);
  signal(SIGPIPE, SIG_DFL);
}

namespace {

std::string FromEnvironment(const char* variable, const char* built) {
  const char* named = std::getenv(variable);
  return named != nullptr && *named != '\0' ? std::string(named) : std::string(built);
}

}  // namespace

std::string ProgramUnderTest() { return FromEnvironment("ORVANTIK_TEST_PROGRAM", ORVANTIK_BINARY); }

std::string ViewProgramUnderTest() {
  return FromEnvironment("ORVANTIK_TEST_VIEW_PROGRAM", ORVANTIK_VIEW_BINARY);
}

bool DrivesOtherPrograms() {
  return ProgramUnderTest() != ORVANTIK_BINARY || ViewProgramUnderTest() != ORVANTIK_VIEW_BINARY;
}

namespace {

std::string FromAPrompt(const char* variable, const std::string& under_test) {
  const char* named = std::getenv(variable);
  if (named != nullptr && *named != '\0') return named;
  return DrivesOtherPrograms() ? "" : under_test;
}

}  // namespace

std::string ProgramFromAPrompt() {
  return FromAPrompt("ORVANTIK_TEST_PROGRAM_FROM_A_PROMPT", ProgramUnderTest());
}

std::string ViewProgramFromAPrompt() {
  return FromAPrompt("ORVANTIK_TEST_VIEW_PROGRAM_FROM_A_PROMPT", ViewProgramUnderTest());
}

ProgramRun RunProgram(const ScratchDir& dir, const std::vector<std::string>& args,
                      const RunOptions& options) {
  return RunBinary(ProgramUnderTest(), dir, args, options);
}

namespace {

// The three pipes of a run: standard input, output and error.
struct RunPipes {
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  RunPipes() {
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  }
};

// In the forked child: the pipes as standard streams, the directory, the
// limits and the user the options ask for, then the program.
[[noreturn]] void ExecAsAsked(const RunPipes& pipes, const ScratchDir& dir,
                              const RunOptions& options, bool other_programs,
                              std::vector<char*>& argv) {
  if (options.input) {
    dup2(pipes.in[0], 0);
  } else {
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
  }
  dup2(pipes.out[1], 1);
  dup2(pipes.err[1], 2);
  for (int fd : {pipes.in[0], pipes.in[1], pipes.out[0], pipes.out[1], pipes.err[0], pipes.err[1]}) {
    close(fd);
  }
  if (chdir(dir.path().c_str()) != 0) _exit(120);
  if (options.file_size_limit && !other_programs) {
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(*options.file_size_limit);
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (options.open_files_limit && !other_programs) {
    // Only the three standard descriptors reach the program.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(*options.open_files_limit);
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  if (options.unprivileged && !other_programs && geteuid() == 0) {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(121);
  }
  execv(argv[0], argv.data());
  _exit(122);
}

// The parent's side of a run: feeds the input as the program takes it, keeps
// what it writes, sends the signal asked for once the output shows its mark,
// until both outputs end or the time is up.
class RunPump {
 public:
  RunPump(pid_t pid, const RunPipes& pipes, const RunOptions& options)
      : pid_(pid), options_(options), input_fd_(pipes.in[1]), out_fd_(pipes.out[0]),
        err_fd_(pipes.err[0]), pending_input_(options.input.value_or("")),
        signalled_(options.signal_number == 0) {
    if (!options.input || pending_input_.empty()) {
      EndInput();
    } else {
      SetNonBlocking(input_fd_);
    }
  }

  void Run(ProgramRun& run) {
    signal(SIGPIPE, SIG_IGN);
    auto deadline = std::chrono::steady_clock::now() + options_.timeout;
    while (out_open_ || err_open_) {
      std::vector<pollfd> fds;
      if (out_open_) fds.push_back({out_fd_, POLLIN, 0});
      if (err_open_) fds.push_back({err_fd_, POLLIN, 0});
      if (input_fd_ >= 0) fds.push_back({input_fd_, POLLOUT, 0});
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        run.timed_out = true;
        kill(pid_, SIGKILL);
        break;
      }
      if (poll(fds.data(), fds.size(), static_cast<int>(left.count())) < 0 && errno != EINTR) break;
      for (const pollfd& p : fds) {
        if (p.revents == 0) continue;
        if (p.fd == input_fd_) {
          FeedInput();
        } else {
          TakeOutput(p.fd, run);
        }
      }
    }
    if (input_fd_ >= 0) close(input_fd_);
    if (silent_input_ >= 0) close(silent_input_);
    close(out_fd_);
    close(err_fd_);
  }

 private:
  // The input is all written: closed, or kept open and silent when asked.
  void EndInput() {
    if (options_.input && options_.keep_input_open) {
      silent_input_ = input_fd_;
    } else {
      close(input_fd_);
    }
    input_fd_ = -1;
  }

  void FeedInput() {
    ssize_t n = write(input_fd_, pending_input_.data(), pending_input_.size());
    if (n > 0) pending_input_.erase(0, static_cast<std::size_t>(n));
    if (n < 0 && errno != EAGAIN) pending_input_.clear();
    if (pending_input_.empty()) EndInput();
  }

  void TakeOutput(int fd, ProgramRun& run) {
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      (fd == out_fd_ ? run.out : run.err).append(buffer, static_cast<std::size_t>(n));
      if (!signalled_ && run.out.find(options_.signal_after) != std::string::npos) {
        kill(pid_, options_.signal_number);
        signalled_ = true;
      }
    } else if (n == 0 || errno != EINTR) {
      (fd == out_fd_ ? out_open_ : err_open_) = false;
    }
  }

  pid_t pid_;
  const RunOptions& options_;
  int input_fd_;
  int out_fd_;
  int err_fd_;
  int silent_input_ = -1;  // a pipe kept open and silent: written to no more, closed at the end
  std::string pending_input_;
  bool signalled_;
  bool out_open_ = true;
  bool err_open_ = true;
};

}  // namespace

ProgramRun RunBinary(const std::string& binary, const ScratchDir& dir,
                     const std::vector<std::string>& args, const RunOptions& options) {
  const bool other_programs = DrivesOtherPrograms();
  if (other_programs && (options.file_size_limit || options.open_files_limit)) {
    // A limit set here would not reach what the wrapper runs (wine writes
    // through a server of its own): such a test belongs to the built programs.
    throw std::logic_error("resource limits cannot be set for " + binary);
  }
  RunPipes pipes;
  std::vector<std::string> storage;
  std::vector<char*> argv = Argv(BinaryFor(binary, options), args, storage);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) ExecAsAsked(pipes, dir, options, other_programs, argv);
  close(pipes.in[0]);
  close(pipes.out[1]);
  close(pipes.err[1]);

  ProgramRun run;
  RunPump(pid, pipes, options).Run(run);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  run.max_rss_kib = usage.ru_maxrss;
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.term_signal = WTERMSIG(status);
  return run;
}

namespace {

// Wine draws its console on the terminal: it hides and shows the cursor
// around each change, erases to the end of a line and moves over blanks
// instead of writing them, and ends a line with CR CR LF. The text of the
// screen is what remains without those.
std::string WithoutWineConsoleDrawing(const std::string& raw) {
  std::string text;
  std::size_t i = 0;
  while (i < raw.size()) {
    if (raw.compare(i, 6, "\x1b[?25l") == 0 || raw.compare(i, 6, "\x1b[?25h") == 0) {
      i += 6;
      continue;
    }
    if (raw.compare(i, 3, "\x1b[K") == 0) {
      i += 3;
      continue;
    }
    if (raw.compare(i, 2, "\x1b[") == 0) {
      std::size_t end = i + 2;
      while (end < raw.size() && raw[end] >= '0' && raw[end] <= '9') ++end;
      if (end > i + 2 && end < raw.size() && raw[end] == 'C') {
        text.append(static_cast<std::size_t>(std::stoi(raw.substr(i + 2, end - i - 2))), ' ');
        i = end + 1;
        continue;
      }
    }
    if (raw.compare(i, 3, "\r\r\n") == 0) {
      text += "\r\n";
      i += 3;
      continue;
    }
    text.push_back(raw[i++]);
  }
  return text;
}

}  // namespace

PtySession::PtySession(const ScratchDir& dir, const std::vector<std::string>& args,
                       const std::vector<std::string>& environment,
                       const std::string& screen_file, const std::string& binary) {
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  std::vector<std::string> storage;
  std::vector<char*> argv = Argv(binary.empty() ? ProgramUnderTest() : binary, args, storage);
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(120);
    if (!screen_file.empty()) {
      const int screen = open(screen_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (screen < 0 || dup2(screen, 1) < 0) _exit(121);
      close(screen);
    }
    if (DrivesOtherPrograms()) {
      // Wine's console puts the terminal in raw mode when it first reads;
      // keys typed before that would be taken cooked (Enter as Ctrl+J).
      struct termios raw;
      if (tcgetattr(0, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(0, TCSANOW, &raw);
      }
    }
    // A terminal that takes escape sequences, whatever the test run's own is.
    setenv("TERM", "xterm", 1);
    for (const std::string& change : environment) {
      const std::size_t equals = change.find('=');
      if (equals == std::string::npos) {
        unsetenv(change.c_str());
      } else {
        setenv(change.substr(0, equals).c_str(), change.substr(equals + 1).c_str(), 1);
      }
    }
    execv(argv[0], argv.data());
    _exit(122);
  }
  terminal_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
}

unsigned PtySession::LocalModes() const {
  struct termios modes {};
  if (terminal_ < 0 || tcgetattr(terminal_, &modes) != 0) return 0;
  return static_cast<unsigned>(modes.c_lflag);
}

std::string PtySession::UnreadInput() {
  std::string unread;
  struct termios modes {};
  if (terminal_ < 0 || tcgetattr(terminal_, &modes) != 0) return unread;
  struct termios raw = modes;  // a part line is readable only without line input
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(terminal_, TCSANOW, &raw);
  char chunk[256];
  for (ssize_t n; (n = read(terminal_, chunk, sizeof chunk)) > 0;) unread.append(chunk, n);
  tcsetattr(terminal_, TCSANOW, &modes);
  return unread;
}

PtySession::~PtySession() {
  if (!exited_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (terminal_ >= 0) close(terminal_);
  if (master_ >= 0) close(master_);
}

void PtySession::Send(std::string_view keys) {
  while (!keys.empty()) {
    ssize_t n = write(master_, keys.data(), keys.size());
    if (n <= 0) return;
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PtySession::Resize(int columns) {
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

bool PtySession::ReadSome(std::chrono::milliseconds timeout) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
  char buffer[4096];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;  // EIO once the program has gone
  raw_.append(buffer, static_cast<std::size_t>(n));
  output_ = DrivesOtherPrograms() ? WithoutWineConsoleDrawing(raw_) : raw_;
  return true;
}

bool PtySession::WaitFor(std::string_view text, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (output_.find(text) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (!ReadSome(left) && std::chrono::steady_clock::now() >= deadline) return false;
  }
  return true;
}

int PtySession::WaitExit(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // A Windows program under wine takes the pseudo-terminal for a console
  // window of its own (no Windows shell shares it), and so waits for a key
  // at its end, as it does when a user double-clicks it: the key is given,
  // and the line taken out of the output, which is then the run's own.
  while (!exited_) {
    if (!waited_for_a_key_at_the_end_ && DrivesOtherPrograms() &&
        output_.find(kOwnWindowLine) != std::string::npos) {
      Send("k");
      waited_for_a_key_at_the_end_ = true;
    }
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      exited_ = true;
      exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      exited_ = true;
      return -2;
    }
    ReadSome(std::chrono::milliseconds(20));
  }
  while (ReadSome(std::chrono::milliseconds(20))) {
  }
  if (waited_for_a_key_at_the_end_) {
    const std::size_t line = output_.rfind(std::string("\r\n").append(kOwnWindowLine));
    if (line != std::string::npos) output_.erase(line, 2 + kOwnWindowLine.size());
  }
  return exit_code_;
}

std::string ClearedBanner() {
  // Appended, not added: "a + b" of two temporaries trips a false -Wrestrict
  // of g++ 12 in a Release build of every caller.
  std::string text(kClearNotTerminal);
  text.append(BannerText());
  return text;
}

std::string BannerText() {
  return "     ORVANTIK - automatic data file converter for Kenwood 900mhz radios.\n"
         "     Freeware by the ORVANTIK authors: not to be sold or used for profit.\n"
         // The home page of this build's release settings.
         "     Latest information on the ORVANTIK web page: " ORVANTIK_HOME_PAGE "\n"
         "\n"
         "     Supports the following   : TK-431     (KPG16D)  \n"
         "                                TK-941/940 (KPG25D)  \n"
         "                                TK-481/981 (KPG49D) with Tunedit.\n"
         "                                TK-481     (KPG35D) with Tunedit.\n"
         "                  (800mhz Only) TK-930/HD  (KPG5D)  \n"
         "                                                          11-21-2007\n"
         "\n"
         "\n";
}

}  // namespace orv::testkit
