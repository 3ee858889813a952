/*
 * Runs a program as a ptrace child and calls a test's hook at the entry and return of its system
 * calls, where the hook may make a call fail. The parent forks a child that stops itself before
 * exec, starts a watchdog thread, then resumes the child from stop to stop until it exits or dies
 * by a signal. Standard streams go through temporary files, not pipes, so the tracing loop need
 * not drain output while it waits. Those files are read back once the child has ended.
 */
#include "testing/fault_tracer.h"
#include "testing/program_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>


#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace orv::testkit {

std::string NoTraceReason() {
  // Asked before the processor check, because a build for another processor run under qemu-user
  // would otherwise get the less exact reason.
  if (RunsUnderAnEmulator()) {
    return "traced on x86_64 only: ptrace does not reach a program run under qemu-user";
  }
#if !defined(__x86_64__)
  return "traced on x86_64 only: the tracer reads the system calls from x86_64 registers";
#else
  return "this machine does not let a test trace a process";
#endif
}

// The tracer reads x86_64 registers; elsewhere a traced run is never made
// (and the tests say why they are skipped).
#if defined(__x86_64__)
namespace {

// Exit code of the forked child when PTRACE_TRACEME is refused. It counts only before the first
// stop, so a program that itself ends with 125 is not mistaken for a refusal.
constexpr int kCannotTrace = 125;

std::string TempPath(const char* what) {
  std::string pattern = std::string("/tmp/orvantik-trace-") + what + "-XXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  close(fd);
  return pattern;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace
#endif

std::string TracedBytes(pid_t pid, std::uint64_t address, std::size_t length) {
  std::string bytes(length, '\0');
  iovec local{bytes.data(), length};
  iovec remote{reinterpret_cast<void*>(address), length};
  ssize_t n = process_vm_readv(pid, &local, 1, &remote, 1, 0);
  // A failed read gives an empty string and a short one only the bytes that arrived, so callers
  // must check the size.
  bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return bytes;
}

std::string TracedString(pid_t pid, std::uint64_t address) {
  std::string text;
  // Reads at most 16 chunks of 256 bytes, 4096 in all. A 300-byte path takes 256 bytes from the
  // first chunk and 44 from the second, where the NUL ends the loop; a short chunk ends it too.
  for (int chunk = 0; chunk < 16; ++chunk) {
    std::string part = TracedBytes(pid, address + 256 * chunk, 256);
    std::size_t end = part.find('\0');
    text += part.substr(0, end);
    if (end != std::string::npos || part.size() < 256) break;
  }
  return text;
}

std::optional<TracedRun> RunTraced(const ScratchDir& dir, const std::vector<std::string>& args,
                                   const std::optional<std::string>& input,
                                   const SyscallHook& hook, std::chrono::milliseconds timeout) {
  return RunTracedBinary(ORVANTIK_BINARY, dir, args, input, hook, timeout);
}

#if defined(__x86_64__)
namespace {

// The files that stand for the traced program's standard streams, removed at
// the end.
struct StreamFiles {
  std::string in = TempPath("in");
  std::string out = TempPath("out");
  std::string err = TempPath("err");
  StreamFiles() = default;
  // Not copyable, since the destructor of a copy would unlink the same three names.
  StreamFiles(const StreamFiles&) = delete;
  StreamFiles& operator=(const StreamFiles&) = delete;
  ~StreamFiles() {
    unlink(in.c_str());
    unlink(out.c_str());
    unlink(err.c_str());
  }
};

// Forks the program in the directory, traced and stopped before its exec.
pid_t StartTraced(const std::string& binary, const ScratchDir& dir,
                  const std::vector<std::string>& args, const StreamFiles& files,
                  bool has_input) {
  // Owns the strings that argv points into, so it has to live until the exec.
  std::vector<std::string> storage;
  std::vector<char*> argv = Argv(binary, args, storage);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int in = has_input ? open(files.in.c_str(), O_RDONLY) : open("/dev/null", O_RDONLY);
    int out = open(files.out.c_str(), O_WRONLY | O_TRUNC);
    int err = open(files.err.c_str(), O_WRONLY | O_TRUNC);
    if (in < 0 || out < 0 || err < 0 || chdir(dir.path().c_str()) != 0) _exit(120);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kCannotTrace);
    // Hands control to the parent, which must set the trace options while the child is stopped and
    // before the exec it wants reported.
    raise(SIGSTOP);
    execv(argv[0], argv.data());
    // A failed exec shows up as a run with exit code 122, not as a machine that cannot trace.
    _exit(122);
  }
  return pid;
}

// Kills the program once the time is up, unless it has ended before.
class Watchdog {
 public:
  Watchdog(pid_t pid, std::chrono::milliseconds timeout)
      : thread_([this, pid, timeout] {
          auto deadline = std::chrono::steady_clock::now() + timeout;
          while (!done_ && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
          if (!done_) {
            // Set before the kill, and read by Stop only after the join, so a run ended here is
            // reported as timed out.
            timed_out_ = true;
            kill(pid, SIGKILL);
          }
        }) {}
  ~Watchdog() { Stop(); }
  // Ends the watch; true when the time was up.
  bool Stop() {
    done_ = true;
    // The joinable test lets the destructor call Stop again after an explicit call.
    if (thread_.joinable()) thread_.join();
    return timed_out_;
  }

 private:
  std::atomic<bool> done_{false};
  std::atomic<bool> timed_out_{false};
  // Declared last: the thread starts in the constructor and reads both flags, which must be
  // initialised by then.
  std::thread thread_;
};

// The stops at the entry and the return of each system call, handed to the
// hook once the program itself runs; at an entry the hook may make the call
// fail without running it.
class SyscallStops {
 public:
  SyscallStops(pid_t pid, const SyscallHook& hook) : hook_(hook) { step_.pid = pid; }

  void At(bool started) {
    user_regs_struct regs{};
    ptrace(PTRACE_GETREGS, step_.pid, nullptr, &regs);
    // Entry and return stops look alike to the tracer, so they are told apart by strict
    // alternation; missing one would swap the two from then on.
    if (!in_call_) {
      in_call_ = true;
      step_.entry = true;
      step_.number = static_cast<long>(regs.orig_rax);
      step_.args = {regs.rdi, regs.rsi, regs.rdx, regs.r10, regs.r8, regs.r9};
      step_.result = 0;
      // Before the exec the calls still belong to the forked test process, so the hook is not
      // asked.
      injected_ = started ? hook_(step_) : 0;
      if (injected_ > 0) {
        regs.orig_rax = static_cast<unsigned long long>(-1);  // no such call: it is skipped
        ptrace(PTRACE_SETREGS, step_.pid, nullptr, &regs);
      }
      return;
    }
    in_call_ = false;
    if (injected_ > 0) {
      // The kernel returns errors as negative errno values. If the hook gave 28 (ENOSPC), rax
      // becomes -28 and the C library reports -1 with errno 28.
      regs.rax = static_cast<unsigned long long>(-static_cast<long long>(injected_));
      ptrace(PTRACE_SETREGS, step_.pid, nullptr, &regs);
    }
    // The number and arguments stay as saved at the entry, so the hook still sees the real call
    // even when orig_rax was overwritten. Its answer at a return is ignored.
    step_.entry = false;
    step_.result = static_cast<long>(regs.rax);
    if (started) hook_(step_);
    injected_ = 0;
  }

 private:
  const SyscallHook& hook_;
  TraceStep step_;
  bool in_call_ = false;
  int injected_ = 0;
};

// Follows the stopped program from its exec to its end, stop by stop.
void FollowToTheEnd(pid_t pid, const SyscallHook& hook, TracedRun& run, struct rusage& usage) {
  // TRACESYSGOOD marks system call stops with bit 0x80, TRACEEXEC reports the exec as an event,
  // and EXITKILL kills the program if the test process dies.
  ptrace(PTRACE_SETOPTIONS, pid, nullptr,
         PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
  ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
  bool started = false;  // the program itself runs (after its exec)
  SyscallStops stops(pid, hook);
  int status = 0;
  for (;;) {
    if (wait4(pid, &status, 0, &usage) < 0) return;
    if (WIFEXITED(status)) {
      run.exit_code = WEXITSTATUS(status);
      return;
    }
    if (WIFSIGNALED(status)) {
      run.term_signal = WTERMSIG(status);
      return;
    }
    int deliver = 0;
    const int signal_number = WSTOPSIG(status);
    if (signal_number == (SIGTRAP | 0x80)) {
      // SIGTRAP is 5, so a system call stop reads as 133 and cannot be confused with a real
      // SIGTRAP.
      stops.At(started);
    } else if ((status >> 8) == (SIGTRAP | (PTRACE_EVENT_EXEC << 8))) {
      // The exec event has 4 above the signal, so status >> 8 is 1029. It arrives inside execve,
      // which makes the return of that execve the first stop the hook sees.
      started = true;
    } else {
      deliver = signal_number;  // a real signal: the program gets it
    }
    // Zero delivers nothing; passing on the trap of a tracing stop would hit the program with a
    // signal nobody sent.
    ptrace(PTRACE_SYSCALL, pid, nullptr, deliver);
  }
}

}  // namespace
#endif

std::optional<TracedRun> RunTracedBinary(const std::string& binary, const ScratchDir& dir,
                                         const std::vector<std::string>& args,
                                         const std::optional<std::string>& input,
                                         const SyscallHook& hook,
                                         std::chrono::milliseconds timeout) {
#if !defined(__x86_64__)
  (void)binary, (void)dir, (void)args, (void)input, (void)hook, (void)timeout;
  return std::nullopt;
#else
  if (DrivesOtherPrograms()) {
    // The tracer follows the system calls of the Linux program itself.
    throw std::logic_error("a traced run needs the Linux program; run this test with it");
  }
  StreamFiles files;
  {
    std::ofstream in(files.in, std::ios::binary | std::ios::trunc);
    in << input.value_or("");
  }
  const pid_t pid = StartTraced(binary, dir, args, files, input.has_value());
  Watchdog watchdog(pid, timeout);
  TracedRun run;
  bool traced = true;
  int status = 0;
  struct rusage usage {};
  // The first wait ends either at the child's own SIGSTOP or at an early exit, when its setup or
  // the trace request failed.
  wait4(pid, &status, 0, &usage);
  if (WIFEXITED(status)) {
    traced = WEXITSTATUS(status) != kCannotTrace;
    run.exit_code = WEXITSTATUS(status);
  } else {
    FollowToTheEnd(pid, hook, run, usage);
  }
  run.timed_out = watchdog.Stop();
  // Filled by the wait that saw the child end; Linux gives this peak in KiB.
  run.max_rss_kib = usage.ru_maxrss;
  run.out = ReadWhole(files.out);
  run.err = ReadWhole(files.err);
  if (!traced) return std::nullopt;
  return run;
#endif
}

}  // namespace orv::testkit
