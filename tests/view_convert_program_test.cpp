// orvantik-view --convert-to through the built binaries: the copy it writes is,
// byte for byte, what orvantik makes of a copy of the file, on every model;
// the file itself is never touched; and a copy is written whole or not at all,
// whatever fails or stops the run on the way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "testing/fault_tracer.h"
#include "testing/program_runner.h"
#include "testing/view_files.h"

namespace orv::testkit {
namespace {

using testkit::ModelFile;

ProgramRun RunView(const ScratchDir& dir, const std::vector<std::string>& args) {
  return RunBinary(ORVANTIK_VIEW_BINARY, dir, args);
}

std::int64_t ModifiedNanoseconds(const ScratchDir& dir, const std::string& name) {
  struct stat st {};
  EXPECT_EQ(stat(dir.PathOf(name).c_str(), &st), 0) << name;
  return st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec;
}

std::string Extension(const std::string& name) { return name.substr(name.rfind('.')); }

// What orvantik writes into a copy of the file (DAT files: Enter, the batch).
Bytes OrvantikOnACopy(const ModelFile& file) {
  ScratchDir dir;
  const std::string copy = "COPY" + Extension(file.name);
  dir.Write(copy, file.bytes);
  RunOptions batch;
  batch.input = "\n";
  EXPECT_EQ(RunProgram(dir, {copy}, batch).exit_code, 0);
  return dir.Read(copy);
}

TEST(ViewConvertTo, EveryModelGetsWhatOrvantikWritesAndTheFileStaysUntouched) {
  std::vector<ModelFile> files = testkit::EveryModelFile();
  // Longer than a view reads: the copy still holds every byte of the file.
  Bytes big = testkit::Tk941File();
  for (std::size_t i = big.size(); i < 100'000; ++i) big.push_back(static_cast<std::uint8_t>(i * 13));
  files.push_back({"WHOLE.910", big});
  // And the bundled samples.
  for (const auto& entry : std::filesystem::directory_iterator(ORVANTIK_SAMPLES_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name == "README" || name == "make_samples.cpp") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files.push_back({name, Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
  }
  for (const ModelFile& file : files) {
    SCOPED_TRACE(file.name);
    ScratchDir dir;
    dir.Write(file.name, file.bytes);
    dir.SetModified(file.name, 1'000'000'000);
    const std::int64_t stamp = ModifiedNanoseconds(dir, file.name);
    const std::string out = "OUT" + Extension(file.name);

    const ProgramRun run = RunView(dir, {"--convert-to", out, file.name});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Bytes expected = OrvantikOnACopy(file);
    EXPECT_NE(expected, file.bytes);
    EXPECT_EQ(dir.Read(out), expected);
    EXPECT_EQ(dir.Read(file.name), file.bytes);
    EXPECT_EQ(ModifiedNanoseconds(dir, file.name), stamp);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{out, file.name}));
    EXPECT_NE(run.out.find("moves into band: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Converted copy written to " + out + " (" +
                           std::to_string(expected.size()) + " bytes); " + file.name +
                           " is unchanged.\n"),
              std::string::npos)
        << run.out;

    // A second time: the copy is there, and stays as it is unless replacing is asked for.
    dir.Write(out, {1, 2, 3});
    const ProgramRun again = RunView(dir, {"--convert-to", out, file.name});
    EXPECT_EQ(again.exit_code, 1);
    EXPECT_EQ(again.err, "orvantik-view: " + out + " already exists (--force replaces it); no copy written\n");
    EXPECT_EQ(dir.Read(out), (Bytes{1, 2, 3}));
    const ProgramRun forced = RunView(dir, {"--csv", "--force", "--convert-to", out, file.name});
    EXPECT_EQ(forced.exit_code, 0) << forced.err;
    EXPECT_EQ(forced.out, "");  // the summary goes beside the (absent) table
    EXPECT_NE(forced.err.find("Converted copy written to " + out), std::string::npos) << forced.err;
    EXPECT_EQ(dir.Read(out), expected);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{out, file.name}));
  }
}

TEST(ViewConvertTo, NeverWritesOverItsOriginalNorWhereItCannot) {
  ScratchDir dir;
  const Bytes tk941 = testkit::Tk941File();
  dir.Write("radio.910", tk941);
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--force", "--convert-to", "radio.910", "RADIO.910"},
       "orvantik-view: radio.910 is RADIO.910 itself: the copy is never written over its "
       "original; no copy written\n"},
      {{"--force", "--convert-to", "./radio.910", "radio.910"},
       "orvantik-view: ./radio.910 is radio.910 itself: the copy is never written over its "
       "original; no copy written\n"},
      {{"--convert-to", "nowhere/copy.910", "radio.910"},
       "orvantik-view: nowhere/copy.910: no such folder; no copy written\n"},
      {{"--convert-to", "copy.910", "missing.910"}, "orvantik-view: File MISSING.910 not found\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunView(dir, c.args);
    EXPECT_EQ(run.exit_code, 1) << c.err;
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_EQ(dir.Read("radio.910"), tk941);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"radio.910"});

  // A size limit below the copy's length: the write fails, nothing is left.
  RunOptions limited;
  limited.file_size_limit = 100;
  const ProgramRun run = RunBinary(ORVANTIK_VIEW_BINARY, dir, {"--convert-to", "copy.910", "radio.910"}, limited);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "orvantik-view: copy.910: cannot be written: File too large; no copy written\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"radio.910"});
}

// --force replaces a regular file and nothing else: a link, a folder, a fifo,
// a socket or a device at OUT refuses the copy and stays as it is.
TEST(ViewConvertTo, ForceReplacesOnlyARegularFile) {
  ScratchDir dir;
  const Bytes tk941 = testkit::Tk941File();
  dir.Write("radio.910", tk941);
  dir.Write("target.910", {7, 7});
  ASSERT_EQ(symlink("target.910", dir.PathOf("link.910").c_str()), 0);
  ASSERT_EQ(mkdir(dir.PathOf("folder.910").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(dir.PathOf("fifo.910").c_str(), 0644), 0);
  struct Case {
    std::string out;
    std::string what;
  };
  std::vector<Case> cases = {
      {"link.910", "a symbolic link"}, {"folder.910", "a folder"}, {"fifo.910", "a fifo"}};
  const std::string socket_path = dir.PathOf("socket.910");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  if (socket_path.size() < sizeof address.sun_path) {
    socket_path.copy(address.sun_path, socket_path.size());
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    cases.push_back({"socket.910", "a socket"});
  }
  for (const Case& c : cases) {
    for (bool force : {true, false}) {
      SCOPED_TRACE(c.out + (force ? " --force" : ""));
      std::vector<std::string> args = {"--convert-to", c.out, "radio.910"};
      if (force) args.insert(args.begin(), "--force");
      const ProgramRun run = RunView(dir, args);
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_EQ(run.err, "orvantik-view: " + c.out + " is " + c.what +
                             ", not a regular file: a copy replaces nothing else; no copy written\n");
    }
  }
  close(listener);
  struct stat st {};
  ASSERT_EQ(lstat(dir.PathOf("link.910").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(lstat(dir.PathOf("fifo.910").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(lstat(dir.PathOf("folder.910").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(dir.Read("target.910"), (Bytes{7, 7}));
  EXPECT_EQ(dir.Read("radio.910"), tk941);

  // The system's own device, by a user who could not replace it anyway: the
  // refusal says what it is before anything is tried.
  OpenDirToAll(dir);
  RunOptions unprivileged;
  unprivileged.unprivileged = true;
  const ProgramRun device = RunBinary(ORVANTIK_VIEW_BINARY, dir,
                                      {"--force", "--convert-to", "/dev/null", "radio.910"},
                                      unprivileged);
  EXPECT_EQ(device.exit_code, 1);
  EXPECT_EQ(device.err,
            "orvantik-view: /dev/null is a device, not a regular file: a copy replaces nothing "
            "else; no copy written\n");
}

// OUT may be as long as a name the folder takes: the temporary file's name
// does not grow with it.
TEST(ViewConvertTo, TheLongestNameTakesACopy) {
  const Bytes tk941 = testkit::Tk941File();
  for (std::size_t length : {std::size_t{242}, std::size_t{255}}) {
    ScratchDir dir;
    dir.Write("radio.910", tk941);
    const std::string out = std::string(length - 4, 'a') + ".910";
    const ProgramRun run = RunView(dir, {"--convert-to", out, "radio.910"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(dir.Read(out), OrvantikOnACopy({"RADIO.910", tk941}));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{out, "radio.910"}));
  }
}

// The system calls of the copy's write made to fail one at a time, and the
// stop signals sent in the middle of it: the copy is whole or absent, a copy
// already there is as it was, and no temporary file is left.
TEST(ViewConvertTo, AFailureOrAStopOnTheWayLeavesNoHalfFile) {
  const Bytes tk941 = testkit::Tk941File();
  const Bytes expected = OrvantikOnACopy({"RADIO.910", tk941});
  const struct {
    std::string what;
    long number;
    int error;  // 0: a signal is sent instead
    int signal_number;
  } cases[] = {
      {"write fails", SYS_write, ENOSPC, 0},
      {"fsync fails", SYS_fsync, EIO, 0},
      {"link fails", SYS_linkat, EIO, 0},
      {"rename fails", kSysRenameAt, EIO, 0},
      {"SIGINT at the write", SYS_write, 0, SIGINT},
      {"SIGTERM at the fsync", SYS_fsync, 0, SIGTERM},
  };
  // Only the calls on the copy's temporary file are failed (a sanitizer
  // runtime makes writes of its own).
  for (const auto& c : cases) {
    for (bool replacing : {false, true}) {
      // --force takes the rename; without it, the link.
      if (replacing ? c.number == SYS_linkat : c.number == kSysRenameAt) continue;
      SCOPED_TRACE(c.what + (replacing ? " (replacing)" : ""));
      ScratchDir dir;
      dir.Write("radio.910", tk941);
      if (replacing) dir.Write("copy.910", {9, 9, 9});
      std::vector<std::string> args = {"--convert-to", "copy.910", "radio.910"};
      if (replacing) args.insert(args.begin(), "--force");
      bool acted = false;
      long temporary_fd = -1;  // the copy's temporary file, once opened
      bool opening = false;
      auto run = RunTracedBinary(ORVANTIK_VIEW_BINARY, dir, args, std::nullopt,
                                 [&](const TraceStep& step) {
                                   const bool on_temporary =
                                       step.number == SYS_linkat || step.number == kSysRenameAt ||
                                               step.number == SYS_openat
                                           ? TracedString(step.pid, step.args[1]).find(".orvtmp") !=
                                                 std::string::npos
                                           : temporary_fd >= 0 &&
                                                 static_cast<long>(step.args[0]) == temporary_fd;
                                   if (step.number == SYS_openat) {
                                     if (step.entry) opening = on_temporary;
                                     if (!step.entry && opening) temporary_fd = step.result;
                                     return 0;
                                   }
                                   if (!step.entry || acted || step.number != c.number || !on_temporary) {
                                     return 0;
                                   }
                                   acted = true;
                                   if (c.error != 0) return c.error;
                                   kill(step.pid, c.signal_number);
                                   return 0;
                                 });
      if (!run) GTEST_SKIP() << NoTraceReason();
      ASSERT_TRUE(acted);
      ASSERT_FALSE(run->timed_out);
      EXPECT_EQ(dir.Read("radio.910"), tk941);
      const bool copy_there = replacing || c.error == 0;
      const std::vector<std::string> names =
          copy_there ? std::vector<std::string>{"copy.910", "radio.910"}
                     : std::vector<std::string>{"radio.910"};
      EXPECT_EQ(dir.Names(), names);
      if (c.error != 0) {
        EXPECT_EQ(run->exit_code, 1) << run->err;
        EXPECT_NE(run->err.find("; no copy written\n"), std::string::npos) << run->err;
        if (replacing) {
          EXPECT_EQ(dir.Read("copy.910"), (Bytes{9, 9, 9}));
        }
      } else {
        // The signal acts once the copy is whole under its name.
        EXPECT_EQ(run->term_signal, c.signal_number) << run->err;
        EXPECT_EQ(dir.Read("copy.910"), expected);
      }
    }
  }
}


// The temporary name that cannot be taken away once the copy has its own (a
// folder where names may be added but not removed): the copy stands, and the
// user is told which name is left and that it is the same file.
TEST(ViewConvertTo, ATemporaryNameLeftBesideTheCopyIsSaid) {
  const Bytes tk941 = testkit::Tk941File();
  ScratchDir dir;
  dir.Write("radio.910", tk941);
  std::string refused;
  auto run = RunTracedBinary(ORVANTIK_VIEW_BINARY, dir, {"--convert-to", "copy.910", "radio.910"},
                             std::nullopt, [&](const TraceStep& step) {
                               if (!step.entry || step.number != SYS_unlinkat) return 0;
                               const std::string path = TracedString(step.pid, step.args[1]);
                               if (path.find(".orvtmp") == std::string::npos) return 0;
                               refused = path;
                               return EPERM;
                             });
  if (!run) GTEST_SKIP() << NoTraceReason();
  ASSERT_EQ(refused.size(), std::string(".orvtmp").size() + 8) << refused;
  EXPECT_EQ(run->exit_code, 0) << run->err;
  EXPECT_EQ(run->err, "orvantik-view: " + refused +
                          " could not be removed: it is a second name of the copy copy.910 (the same "
                          "file); remove it\n");
  EXPECT_EQ(dir.Read("copy.910"), OrvantikOnACopy({"RADIO.910", tk941}));
  EXPECT_EQ(dir.Read(refused), dir.Read("copy.910"));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{refused, "copy.910", "radio.910"}));
}

}  // namespace
}  // namespace orv::testkit
