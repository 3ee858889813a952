// Outputs that take their bytes slowly or not at all, and calls cut short by
// a signal: a standard output left non-blocking by whoever started the
// program gets every byte in order however little each write takes; a stop
// while such an output is full ends the run; and a call interrupted again and
// again is made again, never reported as a failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include "dat/dat_layout.h"
#include "fuzz/model_file.h"
#include "testing/fault_support.h"
#include "testing/fault_tracer.h"
#include "testing/program_runner.h"
#include "testing/workload_files.h"

namespace orv::testkit {
namespace {

using namespace std::chrono_literals;

struct Ended {
  std::string out;
  int exit_code = -1;
  int signal = 0;
  bool hung = false;
};

void Fill(int fd) {
  const std::string block(4096, 'f');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  while (write(fd, "f", 1) > 0) {
  }
}

// Which of the two outputs is full before the program starts.
enum class Full { kNeither, kScreen, kErrorStream };

// Runs binary in dir with stdout and stderr on pipes whose write ends are
// non-blocking (stdin /dev/null). reader is called with the read end of
// standard output until the program ends; poke, if set, is sent 200 ms in.
Ended RunOnNonBlockingPipes(const std::string& binary, const ScratchDir& dir,
                            const std::vector<std::string>& args,
                            const std::function<bool(int fd, std::string& out)>& reader,
                            Full full = Full::kNeither, int poke = 0) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  for (int fd : {out[1], err[1]}) fcntl(fd, F_SETFL, O_NONBLOCK);
  if (full == Full::kScreen) Fill(out[1]);
  if (full == Full::kErrorStream) Fill(err[1]);
  std::vector<std::string> storage;
  std::vector<char*> argv = Argv(binary, args, storage);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null_in = open("/dev/null", O_RDONLY);
    dup2(null_in, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    if (chdir(dir.path().c_str()) != 0) _exit(120);
    execv(argv[0], argv.data());
    _exit(122);
  }
  close(out[1]);
  close(err[1]);
  Ended ended;
  const auto started = std::chrono::steady_clock::now();
  bool poked = false;
  int status = 0;
  for (;;) {
    if (!reader(out[0], ended.out)) std::this_thread::sleep_for(1ms);
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    const auto now = std::chrono::steady_clock::now();
    if (poke != 0 && !poked && now > started + 200ms) {
      kill(pid, poke);
      poked = true;
    }
    if (now > started + 20s) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ended.hung = true;
      break;
    }
  }
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  char buffer[65536];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) ended.out.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  close(err[0]);
  ended.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ended.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return ended;
}

// Takes a little of what is there, now and then: the program's writes find
// the pipe full, or with room for part of what they carry.
bool ReadSlowly(int fd, std::string& out) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return false;
  char buffer[3000];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) out.append(buffer, static_cast<std::size_t>(n));
  return false;  // and waits a moment
}

bool ReadNothing(int, std::string&) { return false; }

// The largest output of all (a preview of the largest DAT file as a table,
// megabytes of it) is the same, byte for byte, through a pipe that takes it
// a few kilobytes at a time as through an ordinary blocking one.
TEST(SlowOutputProgram, ANonBlockingOutputReadSlowlyGetsEveryByteInOrder) {
  if (DrivesOtherPrograms()) GTEST_SKIP() << "the Windows programs write through wine's own pipes";
  ScratchDir dir;
  dir.Write("BIG.DAT", DatWorst(dat::DatVariant::kKpg49d));
  const std::vector<std::string> args = {"--csv", "--preview", "BIG.DAT"};
  const ProgramRun blocking = RunBinary(ORVANTIK_VIEW_BINARY, dir, args);
  ASSERT_EQ(blocking.exit_code, 0) << blocking.err;
  ASSERT_GT(blocking.out.size(), 1'000'000u);
  const Ended slow = RunOnNonBlockingPipes(ORVANTIK_VIEW_BINARY, dir, args, ReadSlowly);
  ASSERT_FALSE(slow.hung);
  EXPECT_EQ(slow.exit_code, 0);
  EXPECT_EQ(slow.out.size(), blocking.out.size());
  EXPECT_TRUE(slow.out == blocking.out) << "the slowly read output differs";
}

// Nobody reads the screen or the error stream, left non-blocking: a stop
// signal still ends the run, and the data file is as it was.
TEST(SlowOutputProgram, AStopWhileANonBlockingOutputIsFullEndsTheRun) {
  if (DrivesOtherPrograms()) GTEST_SKIP() << "a console event does not break off a blocked write";
  const struct {
    const char* what;
    std::vector<std::string> args;
    Full full;
  } cases[] = {
      {"the screen full", {"RADIO.900"}, Full::kScreen},
      {"the error stream full, at the failure report", {"bad+name.900"}, Full::kErrorStream},
  };
  for (const auto& c : cases) {
    for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
      SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(signal_number));
      ScratchDir dir;
      dir.Write("RADIO.900", Tk431Worst());
      const Ended ended =
          RunOnNonBlockingPipes(ORVANTIK_BINARY, dir, c.args, ReadNothing, c.full, signal_number);
      EXPECT_FALSE(ended.hung) << "the run waited for ever on the full output";
      EXPECT_TRUE(ended.signal == signal_number || ended.exit_code == 255 || ended.exit_code == 0)
          << "exit " << ended.exit_code << ", signal " << ended.signal;
      EXPECT_EQ(dir.Read("RADIO.900"), Tk431Worst());
    }
  }
}

// The data file's read, write and sync each cut short by a signal twice in a
// row: each is made again, and the run ends as an uninterrupted one does.
TEST(SlowOutputProgram, ACallInterruptedTwiceInARowIsMadeAgain) {
  const struct {
    const char* what;
    std::vector<long> numbers;
  } cases[] = {
      {"the read", {SYS_pread64, SYS_read}},
      {"the write", {SYS_pwrite64}},
      {"the sync", {SYS_fsync, SYS_fdatasync}},
  };
  const Bytes original = Tk431Worst();
  const Bytes converted = fuzz::ModelTk431(original).bytes;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.Write("RADIO.900", original);
    DataFileCalls calls("RADIO.900");
    int interrupted = 0;
    auto run = RunTraced(dir, {"RADIO.900"}, "", [&](const TraceStep& step) {
      calls.Note(step);
      if (!step.entry || !calls.OnFile(step) || interrupted == 2) return 0;
      for (long number : c.numbers) {
        if (step.number == number) {
          ++interrupted;
          return EINTR;
        }
      }
      return 0;
    });
    if (!run) GTEST_SKIP() << NoTraceReason();
    EXPECT_EQ(interrupted, 2);
    EXPECT_EQ(run->exit_code, 0) << run->out;
    EXPECT_EQ(AfterBanner(run->out), "Processing data file for TK-431..\nProcess Complete\n");
    EXPECT_EQ(run->err, "");
    EXPECT_EQ(dir.Read("RADIO.900"), converted);
    // One write of the batch, made again after each interruption (a refused
    // one would be put back and the entries written one by one).
    EXPECT_EQ(calls.writes.size(), c.numbers[0] == SYS_pwrite64 ? 3u : 1u);
  }
}

}  // namespace
}  // namespace orv::testkit
