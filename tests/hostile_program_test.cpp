// The program in hostile surroundings, through the built binary: standard
// descriptors closed at the start, a screen that fails or cannot take
// output, names that could drive the terminal, files that differ only in
// case, and endless reply lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <thread>

#include "testing/fault_support.h"
#include "testing/fault_tracer.h"
#include "testing/kpg25d_file.h"
#include "testing/program_runner.h"
#include "testing/workload_files.h"

namespace orv::testkit {
namespace {

using namespace std::chrono_literals;

RunOptions Input(std::string text) {
  RunOptions options;
  options.input = std::move(text);
  return options;
}

Bytes Sample() {
  std::ifstream in(std::string(ORVANTIK_SAMPLES_DIR) + "/radio.900", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}


struct Ended {
  int exit_code = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string err;
  long max_rss_kib = 0;
};

// Runs orvantik in the directory with standard input from /dev/null and
// standard error kept; arrange runs in the child just before the program
// starts, to close or replace its descriptors. poke (when not 0) is sent
// every 20 ms after the first 100 ms until the program has ended.
// meanwhile (when given) runs in the test once the program has started.
Ended RunArranged(const ScratchDir& dir, const std::vector<std::string>& args,
                  const std::function<void()>& arrange, int poke = 0,
                  const std::function<void(pid_t)>& meanwhile = {}) {
  int err[2];
  if (pipe(err) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> storage;
  std::vector<char*> argv = Argv(ORVANTIK_BINARY, args, storage);
  pid_t pid = fork();
  if (pid == 0) {
    int null_in = open("/dev/null", O_RDONLY);
    dup2(null_in, 0);
    dup2(err[1], 2);
    close(err[0]);
    close(err[1]);
    if (chdir(dir.path().c_str()) != 0) _exit(120);
    arrange();
    execv(argv[0], argv.data());
    _exit(122);
  }
  close(err[1]);
  if (meanwhile) meanwhile(pid);
  Ended ended;
  auto deadline = std::chrono::steady_clock::now() + 10s;
  auto first_poke = std::chrono::steady_clock::now() + 100ms;
  int status = 0;
  struct rusage usage {};
  for (;;) {
    pollfd p{err[0], POLLIN, 0};
    if (poll(&p, 1, 20) > 0) {
      char buffer[512];
      ssize_t n = read(err[0], buffer, sizeof buffer);
      if (n > 0) ended.err.append(buffer, static_cast<std::size_t>(n));
    }
    if (wait4(pid, &status, WNOHANG, &usage) == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      ended.err += "<killed: the program hung>";
      break;
    }
    if (poke != 0 && std::chrono::steady_clock::now() > first_poke) kill(pid, poke);
  }
  char buffer[512];
  ssize_t n;
  fcntl(err[0], F_SETFL, O_NONBLOCK);
  while ((n = read(err[0], buffer, sizeof buffer)) > 0) ended.err.append(buffer, static_cast<std::size_t>(n));
  close(err[0]);
  ended.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ended.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  ended.max_rss_kib = usage.ru_maxrss;
  return ended;
}

// A pipe for standard output that can take nothing more: filled to the brim
// and never read.
struct FullPipe {
  int fds[2] = {-1, -1};
  FullPipe() {
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    const std::string block(4096, 'f');
    while (write(fds[1], block.data(), block.size()) > 0) {
    }
    while (write(fds[1], "f", 1) > 0) {
    }
    fcntl(fds[1], F_SETFL, 0);
  }
  ~FullPipe() {
    close(fds[0]);
    close(fds[1]);
  }
};

// 1. A descriptor closed at the start is never taken by the data file: the
// file ends as after a run with ordinary pipes, and nothing typed comes from it.
TEST(HostileProgram, ClosedStandardDescriptorsNeverBecomeTheDataFile) {
  struct Case {
    const char* what;
    const char* name;
    Bytes bytes;
    std::vector<int> closed;
  } cases[] = {
      {"stdout closed, TK-431", "RADIO.900", Sample(), {1}},
      {"stdout closed, TK-941 overflow", "RADIO.910", OverflowingTk941(), {1}},
      {"stdout and stderr closed", "RADIO.900", Sample(), {1, 2}},
      {"stdin closed, DAT mode question", "RADIO.DAT", [] {
         Bytes dat(512, '1');  // digits that would answer the questions
         dat[3] = '4';
         dat[4] = '9';
         return dat;
       }(), {0}},
      {"all three closed", "RADIO.910", OverflowingTk941(), {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Wine takes descriptors 0 and 1 left closed for its own (the current
    // folder, its server's socket) before a Windows program runs; such a
    // start is tested from a Windows process (tests/windows).
    if (DrivesOtherPrograms() && c.closed.size() == 3) continue;
    ScratchDir reference_dir, dir;
    reference_dir.Write(c.name, c.bytes);
    dir.Write(c.name, c.bytes);
    ProgramRun reference = RunProgram(reference_dir, {c.name});
    Ended ended = RunArranged(dir, {c.name}, [&] {
      int null_out = open("/dev/null", O_WRONLY);
      dup2(null_out, 1);
      close(null_out);
      for (int fd : c.closed) close(fd);
    });
    EXPECT_EQ(ended.exit_code, reference.exit_code) << ended.err;
    EXPECT_EQ(dir.Read(c.name), reference_dir.Read(c.name));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{c.name});
  }
}

// 2. The first console write that fails ends the run with one line on stderr
// and exit 255; a failure before the data file is opened leaves it untouched.
TEST(HostileProgram, FailingScreenEndsTheRunAndIsToldOnStandardError) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string message;
  } cases[] = {
      {"stdout /dev/full", StdoutToFullDisk, "orvantik: standard output: No space left on device\n"},
      {"a pipe whose reader is gone", StdoutToReaderlessPipe, "orvantik: standard output: Broken pipe\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"RADIO.900", "", "--help", "--version"}) {
      SCOPED_TRACE(name);
      ScratchDir dir;
      dir.Write("RADIO.900", Sample());
      std::vector<std::string> args;
      if (*name != '\0') args.push_back(name);
      Ended ended = RunArranged(dir, args, c.arrange);
      EXPECT_EQ(ended.exit_code, 255);
      EXPECT_EQ(ended.err, c.message);
      EXPECT_EQ(dir.Read("RADIO.900"), Sample());
      EXPECT_EQ(dir.Names(), std::vector<std::string>{"RADIO.900"});
    }
  }
}

// 2. A screen that fails later: the entries done before stay done, no
// completion is claimed, and nothing more is written to the file.
TEST(HostileProgram, ScreenFailingAtTheCompletionLineIsNoSuccess) {
  ScratchDir reference_dir, dir;
  reference_dir.Write("RADIO.900", Sample());
  RunProgram(reference_dir, {"RADIO.900"});
  dir.Write("RADIO.900", Sample());
  DataFileCalls calls("RADIO.900");
  std::size_t writes_after_failure = 0;
  bool failed = false;
  auto run = RunTraced(dir, {"RADIO.900"}, "", [&](const TraceStep& step) {
    if (calls.Note(step) && failed) ++writes_after_failure;
    if (!step.entry || step.number != SYS_write || step.args[0] != 1) return 0;
    if (TracedBytes(step.pid, step.args[1], step.args[2]).find("Process Complete") ==
        std::string::npos) {
      return 0;
    }
    failed = true;
    return ENOSPC;
  });
  if (!run) GTEST_SKIP() << NoTraceReason();
  ASSERT_TRUE(failed);
  EXPECT_EQ(run->exit_code, 255);
  EXPECT_EQ(run->err, "orvantik: standard output: No space left on device\n");
  EXPECT_EQ(run->out.find("Process Complete"), std::string::npos);
  EXPECT_EQ(writes_after_failure, 0u);
  EXPECT_EQ(dir.Read("RADIO.900"), reference_dir.Read("RADIO.900"));
}

// 3. With the screen not on a terminal, the failure report is also one line
// on stderr, and no key is waited for, even with the keyboard on a terminal.
TEST(HostileProgram, FailureReportOffTheTerminalGoesToStderrWithoutAKeyWait) {
  ScratchDir dir;
  ProgramRun piped = RunProgram(dir, {"bad+name.900"});
  EXPECT_EQ(piped.exit_code, 255);
  EXPECT_EQ(piped.err, "orvantik: Bad file name in module ORVANTIK at address 0001:0010\n");
  EXPECT_EQ(AfterBanner(piped.out), FailureReport("Bad file name", "0001:0010"));

  int master = -1, terminal = -1;
  ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
  Ended ended = RunArranged(dir, {"bad+name.900"}, [&] {
    setsid();
    ioctl(terminal, TIOCSCTTY, 0);
    dup2(terminal, 0);
    int null_out = open("/dev/null", O_WRONLY);
    dup2(null_out, 1);
  });
  close(terminal);
  close(master);
  EXPECT_EQ(ended.exit_code, 255) << ended.err;
  EXPECT_EQ(ended.err, "orvantik: Bad file name in module ORVANTIK at address 0001:0010\n");
}

// 4. Names and echoed replies never reach the terminal as control bytes.
TEST(HostileProgram, NamesAndRepliesAreShownWithControlBytesEscaped) {
  ScratchDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string screen_part;
  } cases[] = {
      {{"\x1b[2J\x1b[Hx.900"}, "", "\nBad file name"},
      {{"r\x9b" "2J.900"}, "", "File R\\x9B2J.900 not found\n"},
      {{"r\xc3\xa4.900"}, "", "File R\xc3\xa4.900 not found\n"},
      // A line separator would end the line shown; the Arabic letter mark and
      // the C1 range's ends would reorder or drive what follows.
      {{"a\xE2\x80\xA8" "b.900"}, "", "File A\\xE2\\x80\\xA8B.900 not found\n"},
      {{"a\xD8\x9C" "b.900"}, "", "File A\\xD8\\x9CB.900 not found\n"},
      {{}, "a\xE2\x80\xA9\xC2\x80\xC2\x9F.900\n",
       "[name.ext]? a\\xE2\\x80\\xA9\\xC2\\x80\\xC2\\x9F.900\n"},
      {{}, "a\x9b" "b.900\n", "[name.ext]? a\\x9Bb.900\nFile A\\x9BB.900 not found\n"},
      // Characters that show nothing: "R<ZWSP>.900" is not "R.900".
      {{"r\xE2\x80\x8B.900"}, "", "File R\\xE2\\x80\\x8B.900 not found\n"},
      {{}, "r\xEF\xBB\xBF\xF3\xA0\x80\x81.900\n",
       "[name.ext]? r\\xEF\\xBB\\xBF\\xF3\\xA0\\x80\\x81.900\nFile R\\xEF\\xBB\\xBF\\xF3\\xA0\\x80\\x81.900 not found\n"},
      {{}, "a\x1b[2J.900\n", "[name.ext]? a\\x1B[2J.900\n\nBad file name"},
  };
  for (const Case& c : cases) {
    ProgramRun run = RunProgram(dir, c.args, Input(c.input));
    EXPECT_NE(run.out.find(c.screen_part), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find('\x9b'), std::string::npos) << run.out;
  }

  // The offer of the newest file.
  ScratchDir offer;
  offer.Write("r\x9b.900", Sample());
  ProgramRun offered = RunProgram(offer, {}, Input("n\n\n"));
  EXPECT_NE(offered.out.find("The latest file used was: R\\x9B.900"), std::string::npos)
      << offered.out;
  EXPECT_EQ(offered.out.find('\x9b'), std::string::npos);

  // orvantik-view, in its reports and its messages.
  ScratchDir view;
  view.Write("r\x9b.900", Sample());
  ProgramRun shown = RunBinary(ORVANTIK_VIEW_BINARY, view, {"r\x9b.900"});
  EXPECT_EQ(shown.out.rfind("r\\x9B.900: TK-431 file (KPG16D), 4096 bytes.", 0), 0u) << shown.out;
  ProgramRun missing = RunBinary(ORVANTIK_VIEW_BINARY, view, {"\x1b[2J\x1b[Hx.900"});
  EXPECT_EQ(missing.err, "orvantik-view: \\x1B[2J\\x1B[Hx.900: Bad file name\n");
  ProgramRun missing_c1 = RunBinary(ORVANTIK_VIEW_BINARY, view, {"\x9b" "2J.900"});
  EXPECT_EQ(missing_c1.err, "orvantik-view: File \\x9B2J.900 not found\n");
  view.Write("r\xC2\xAD.900", Sample());
  ProgramRun hidden = RunBinary(ORVANTIK_VIEW_BINARY, view, {"r\xC2\xAD.900"});
  EXPECT_EQ(hidden.out.rfind("r\\xC2\\xAD.900: TK-431 file (KPG16D), 4096 bytes.", 0), 0u) << hidden.out;
  ProgramRun hidden_missing = RunBinary(ORVANTIK_VIEW_BINARY, view, {"\xE2\x81\xA0" "a.900"});
  EXPECT_EQ(hidden_missing.err, "orvantik-view: File \\xE2\\x81\\xA0A.900 not found\n");
  ProgramRun option = RunBinary(ORVANTIK_VIEW_BINARY, view, {"--\x1b[H"});
  EXPECT_EQ(option.err.find('\x1b'), std::string::npos) << option.err;
}

// 5. Of files that differ only in case, the run converts the one named (as
// typed) or offered, and orvantik-view shows that same file.
TEST(HostileProgram, FilesThatDifferOnlyInCaseAreTakenAsNamed) {
  struct Case {
    std::vector<std::string> files;  // oldest first
    std::vector<std::string> args;
    std::string input;
    std::string converted;  // "" when none is
  } cases[] = {
      {{"RADIO.900", "radio.900"}, {"radio.900"}, "", "radio.900"},
      {{"radio.900", "RADIO.900"}, {"RADIO.900"}, "", "RADIO.900"},
      {{"Radio.900", "radio.900"}, {"radio.900"}, "", "radio.900"},
      {{"Radio.900", "radio.900"}, {"RADIO.900"}, "", ""},
      {{"Radio.900"}, {"RADIO.900"}, "", "Radio.900"},
      {{"RADIO.900", "radio.900"}, {}, "\n", "radio.900"},  // the offer: the newest
      {{"radio.900", "RADIO.900"}, {}, "y\n", "RADIO.900"},
      {{"RADIO.900", "radio.900"}, {}, "n\nRADIO.900\n", "RADIO.900"},
      {{"radio.900", "Radio.900"}, {}, "n\nRADIO.900\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.back() + " / " + (c.args.empty() ? c.input : c.args[0]));
    ScratchDir dir;
    std::int64_t time = 1'000'000'000;
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      Bytes bytes = Sample();
      bytes.resize(bytes.size() + i);  // each twin has a length of its own
      dir.Write(c.files[i], bytes);
      dir.SetModified(c.files[i], time += 60);
    }
    if (!c.args.empty()) {
      ProgramRun view = RunBinary(ORVANTIK_VIEW_BINARY, dir, c.args);
      if (c.converted.empty()) {
        EXPECT_EQ(view.exit_code, 1);
      } else {
        EXPECT_NE(view.out.find(std::to_string(dir.Read(c.converted).size()) + " bytes."),
                  std::string::npos)
            << view.out;
      }
    }
    ProgramRun run = RunProgram(dir, c.args, Input(c.input));
    EXPECT_EQ(run.exit_code, 0) << run.out;
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      const bool converted = c.files[i] == c.converted;
      EXPECT_EQ(dir.Read(c.files[i]) != [&] {
        Bytes bytes = Sample();
        bytes.resize(bytes.size() + i);
        return bytes;
      }(), converted) << c.files[i];
    }
    if (c.converted.empty()) {
      EXPECT_NE(run.out.find("File RADIO.900 not found"), std::string::npos) << run.out;
    }
  }
}

// The most memory the running program has held so far, in KiB.
long PeakMemoryKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string word;
  while (status >> word) {
    if (word == "VmHWM:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
  }
  return -1;
}

// 7. An endless reply line costs memory only for what a reply can use.
TEST(HostileProgram, EndlessReplyLinesAreReadInBoundedMemory) {
  ScratchDir dir;
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  long peak = -1;
  Ended line = RunArranged(dir, {}, [&] {
    dup2(in[0], 0);
    close(in[0]);
    close(in[1]);
    int null_out = open("/dev/null", O_WRONLY);
    dup2(null_out, 1);
  }, 0, [&](pid_t pid) {
    close(in[0]);
    const std::string block(1024 * 1024, 'x');
    for (int i = 0; i < 32; ++i) ASSERT_EQ(write(in[1], block.data(), block.size()), 1024 * 1024);
    std::this_thread::sleep_for(100ms);  // the last piece read too
    peak = PeakMemoryKib(pid);
    ASSERT_EQ(write(in[1], "\n", 1), 1);
    close(in[1]);
  });
  EXPECT_EQ(line.exit_code, 0) << line.err;
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, 24 * 1024) << "a 32 MiB line was kept whole";

  // No line end ever: the program reads on, in bounded memory, until a stop
  // signal ends it.
  Ended zero = RunArranged(dir, {}, [] {
    int zeros = open("/dev/zero", O_RDONLY);
    dup2(zeros, 0);
    int null_out = open("/dev/null", O_WRONLY);
    dup2(null_out, 1);
  }, SIGTERM, [&](pid_t pid) {
    std::this_thread::sleep_for(300ms);
    peak = PeakMemoryKib(pid);
  });
  EXPECT_EQ(zero.signal, SIGTERM) << zero.err;
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, 24 * 1024);
}

// 8. A stop signal takes effect while the screen's output is blocked.
TEST(HostileProgram, StopSignalsEndARunBlockedOnAFullScreen) {
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal_number);
    ScratchDir dir;
    dir.Write("RADIO.900", Sample());
    FullPipe full;
    Ended ended = RunArranged(dir, {"RADIO.900"}, [&] { dup2(full.fds[1], 1); }, signal_number);
    EXPECT_EQ(ended.signal, signal_number) << ended.err;
    EXPECT_EQ(dir.Read("RADIO.900"), Sample());
  }
}

// 11. A listing file that appears between the erase and the listing (here a
// link to another file) is neither written nor read: there is no offer.
TEST(HostileProgram, ListingNameTakenBeforeTheListingGivesNoOffer) {
  ScratchDir dir;
  dir.Write("RADIO.900", Sample());
  dir.WriteText("precious", "keep\n");
  bool acted = false;
  auto run = RunTraced(dir, {}, "RADIO.900\n", [&](const TraceStep& step) {
    if (acted || !step.entry || step.number != SYS_openat) return 0;
    if (BaseName(TracedString(step.pid, step.args[1])) != "orvtemp.fil") return 0;
    if ((step.args[2] & O_CREAT) == 0) return 0;
    symlink("precious", dir.PathOf("orvtemp.fil").c_str());
    acted = true;
    return 0;
  });
  if (!run) GTEST_SKIP() << NoTraceReason();
  ASSERT_TRUE(acted);
  EXPECT_EQ(AfterBanner(run->out),
            "Enter the full file name saved by the KW radio prg [name.ext]? RADIO.900\n"
            "Processing data file for TK-431..\nProcess Complete\n");
  EXPECT_EQ(dir.Read("precious"), Bytes({'k', 'e', 'e', 'p', '\n'}));
}

// 12. With no file descriptor left, neither the data file nor a folder that
// cannot be read is taken for a missing one: the run ends with "Too many
// files", and no listing is left behind.
TEST(HostileProgram, RunningOutOfFileDescriptorsIsReportedAsTooManyFiles) {
  if (DrivesOtherPrograms()) GTEST_SKIP() << "the limit would not reach the Windows programs";
  if (RunsUnderAnEmulator()) {
    GTEST_SKIP() << "a limit of a few open files would hold qemu-user itself, which runs the program";
  }
  {
    ScratchDir dir;
    RunOptions options;
    options.open_files_limit = 3;
    if (RunProgram(dir, {"--help"}, options).exit_code != 0) {
      GTEST_SKIP() << "this build cannot start on three descriptors (a sanitizer build loads "
                      "its run-time library)";
    }
  }
  struct Case {
    const char* what;
    int limit;
    std::vector<std::string> args;
    std::vector<const char*> files;
    const char* place;
  };
  const std::vector<Case> cases = {
      {"the data file named", 3, {"radio.900"}, {"radio.900"}, "0002:0010"},
      {"the name found ignoring case", 3, {"RADIO.900"}, {"radio.900"}, "0001:0010"},
      {"no name, no room for the listing", 3, {}, {"radio.900"}, "0001:0012"},
      {"no name, no room for the second listing", 4, {}, {"radio.900", "k.dat"}, "0001:0012"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    for (const char* name : c.files) dir.Write(name, Sample());
    RunOptions options;
    options.input = "\n\n";
    options.open_files_limit = c.limit;
    const ProgramRun run = RunProgram(dir, c.args, options);
    const std::string report = FailureReport("Too many files", c.place);
    ASSERT_GE(run.out.size(), report.size()) << run.out;
    EXPECT_EQ(run.out.substr(run.out.size() - report.size()), report) << run.out;
    EXPECT_EQ(run.out.find("not found"), std::string::npos) << run.out;
    EXPECT_EQ(run.exit_code, 255);
    EXPECT_NE(run.err.find("Too many files"), std::string::npos) << run.err;
    std::vector<std::string> names(c.files.begin(), c.files.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(dir.Names(), names) << "no listing left behind";
    EXPECT_EQ(dir.Read("radio.900"), Sample());
  }
}

// 13. Another program renames its own file over the listing at any moment
// after the listing is written: the run still offers what its own listing
// says (read through the descriptor it wrote with), and the other file is
// neither read nor erased.
TEST(HostileProgram, ListingReplacedWhileTheRunHoldsItIsLeftAlone) {
  const std::string other = "EVIL     900      4096 12-23-26  7:56a\r\n"
                            "        1 file(s)       4096 bytes\r\n"
                            "                  99999 bytes free\r\n";
  bool replaced_at_all = false;
  for (int moment = 0;; ++moment) {
    SCOPED_TRACE("replaced at the listing's call " + std::to_string(moment) + " after its write");
    ScratchDir dir;
    dir.Write("RADIO.900", Sample());
    dir.WriteText("other", other);
    long listing_fd = -1;
    bool opening = false, written = false, replaced = false;
    int calls = 0;
    auto names_listing = [&](const TraceStep& step) {
      const bool by_path = step.number == SYS_openat || step.number == kSysStatAt ||
                           step.number == SYS_unlinkat || step.number == SYS_statx ||
                           step.number == kSysRenameAt || step.number == SYS_renameat2;
      if (step.number == kSysRename || step.number == kSysUnlink || step.number == kSysLstat) {
        return BaseName(TracedString(step.pid, step.args[0])) == "orvtemp.fil";
      }
      return by_path && BaseName(TracedString(step.pid, step.args[1])) == "orvtemp.fil";
    };
    auto run = RunTraced(dir, {}, "\n", [&](const TraceStep& step) {
      if (step.number == SYS_openat && step.entry && names_listing(step)) {
        opening = (step.args[2] & O_CREAT) != 0;
      } else if (step.number == SYS_openat && !step.entry && opening) {
        listing_fd = step.result;
        opening = false;
      }
      const bool on_listing = listing_fd >= 0 && static_cast<long>(step.args[0]) == listing_fd;
      if (!written) {
        written = on_listing && !step.entry && (step.number == SYS_write || step.number == SYS_pwrite64);
        return 0;
      }
      if (replaced || !step.entry) return 0;
      if (!names_listing(step) && !(on_listing && step.number != SYS_close)) return 0;
      if (calls++ != moment) return 0;
      replaced = rename(dir.PathOf("other").c_str(), dir.PathOf("orvtemp.fil").c_str()) == 0;
      return 0;
    });
    if (!run) GTEST_SKIP() << "this machine does not let a test trace a process";
    ASSERT_TRUE(written) << run->out;
    if (!replaced) break;
    replaced_at_all = true;
    EXPECT_EQ(AfterBanner(run->out),
              "The latest file used was: RADIO.900\n"
              "To use this file, Hit Enter or Y to accept or Enter N to pick another.? \n"
              "Processing data file for TK-431..\nProcess Complete\n");
    EXPECT_EQ(dir.ReadText("orvtemp.fil"), other);
  }
  EXPECT_TRUE(replaced_at_all);
}

}  // namespace
}  // namespace orv::testkit
