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
  bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return bytes;
}

std::string TracedString(pid_t pid, std::uint64_t address) {
  std::string text;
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
  const std::string in_path = TempPath("in");
  const std::string out_path = TempPath("out");
  const std::string err_path = TempPath("err");
  {
    std::ofstream in(in_path, std::ios::binary | std::ios::trunc);
    in << input.value_or("");
  }
  std::vector<std::string> storage;
  std::vector<char*> argv = Argv(binary, args, storage);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int in = input ? open(in_path.c_str(), O_RDONLY) : open("/dev/null", O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_TRUNC);
    int err = open(err_path.c_str(), O_WRONLY | O_TRUNC);
    if (in < 0 || out < 0 || err < 0 || chdir(dir.path().c_str()) != 0) _exit(120);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kCannotTrace);
    raise(SIGSTOP);
    execv(argv[0], argv.data());
    _exit(122);
  }

  std::atomic<bool> done{false};
  std::atomic<bool> timed_out{false};
  std::thread watchdog([&] {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!done) {
      timed_out = true;
      kill(pid, SIGKILL);
    }
  });

  TracedRun run;
  bool traced = true;
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  if (WIFEXITED(status)) {
    traced = WEXITSTATUS(status) != kCannotTrace;
    run.exit_code = WEXITSTATUS(status);
  } else {
    ptrace(PTRACE_SETOPTIONS, pid, nullptr,
           PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
    ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
    bool started = false;  // the program itself runs (after its exec)
    bool in_call = false;
    int injected = 0;
    TraceStep step;
    step.pid = pid;
    for (;;) {
      if (wait4(pid, &status, 0, &usage) < 0) break;
      if (WIFEXITED(status)) {
        run.exit_code = WEXITSTATUS(status);
        break;
      }
      if (WIFSIGNALED(status)) {
        run.term_signal = WTERMSIG(status);
        break;
      }
      int deliver = 0;
      const int signal_number = WSTOPSIG(status);
      if (signal_number == (SIGTRAP | 0x80)) {
        user_regs_struct regs{};
        ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
        if (!in_call) {
          in_call = true;
          step.entry = true;
          step.number = static_cast<long>(regs.orig_rax);
          step.args = {regs.rdi, regs.rsi, regs.rdx, regs.r10, regs.r8, regs.r9};
          step.result = 0;
          injected = started ? hook(step) : 0;
          if (injected > 0) {
            regs.orig_rax = static_cast<unsigned long long>(-1);  // no such call: it is skipped
            ptrace(PTRACE_SETREGS, pid, nullptr, &regs);
          }
        } else {
          in_call = false;
          if (injected > 0) {
            regs.rax = static_cast<unsigned long long>(-static_cast<long long>(injected));
            ptrace(PTRACE_SETREGS, pid, nullptr, &regs);
          }
          step.entry = false;
          step.result = static_cast<long>(regs.rax);
          if (started) hook(step);
          injected = 0;
        }
      } else if ((status >> 8) == (SIGTRAP | (PTRACE_EVENT_EXEC << 8))) {
        started = true;
      } else {
        deliver = signal_number;  // a real signal: the program gets it
      }
      ptrace(PTRACE_SYSCALL, pid, nullptr, deliver);
    }
  }
  done = true;
  watchdog.join();
  run.timed_out = timed_out;
  run.max_rss_kib = usage.ru_maxrss;
  run.out = ReadWhole(out_path);
  run.err = ReadWhole(err_path);
  unlink(in_path.c_str());
  unlink(out_path.c_str());
  unlink(err_path.c_str());
  if (!traced) return std::nullopt;
  return run;
#endif
}

}  // namespace orv::testkit
