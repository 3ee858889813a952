// The presence test that cannot tell: a name whose lookup fails otherwise
// than by finding nothing (a read error of the medium, a folder that may not
// be searched, a loop of links, a name too long) is never "not found". The
// run ends with the failure report at the presence test, the system's words
// on the error stream, and the file as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "testing/fault_support.h"
#include "testing/fault_tracer.h"
#include "testing/program_runner.h"

namespace orv::testkit {
namespace {

Bytes Sample() {
  std::ifstream in(std::string(ORVANTIK_SAMPLES_DIR) + "/radio.900", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ExpectReport(const std::string& out, const std::string& report) {
  ASSERT_GE(out.size(), report.size()) << out;
  EXPECT_EQ(out.substr(out.size() - report.size()), report) << out;
  EXPECT_EQ(out.find("not found"), std::string::npos) << out;
}

// Every look at the data file's name fails with the error, as a failing disk
// or a folder without search permission makes it fail.
TEST(PresenceProgram, ALookupThatFailsIsReportedNotCalledMissing) {
  const struct {
    const char* what;
    const char* name;
    int error;
    const char* text;
    const char* reason;
  } cases[] = {
      {"a read error", "radio.900", EIO, "Device I/O error", "Input/output error"},
      {"a folder that may not be searched", "sub/radio.900", EACCES, "Path/File access error",
       "Permission denied"},
      {"a loop of links", "radio.900", ELOOP, "Bad file name", "Too many levels of symbolic links"},
      {"a name too long", "radio.900", ENAMETOOLONG, "Bad file name", "File name too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    std::filesystem::create_directory(dir.PathOf("sub"));
    dir.Write("radio.900", Sample());
    dir.Write("sub/radio.900", Sample());
    int failed = 0;
    auto run = RunTraced(dir, {c.name}, "", [&](const TraceStep& step) {
      if (!step.entry || step.number != kSysStatAt) return 0;
      if (TracedString(step.pid, step.args[1]) != c.name) return 0;
      ++failed;
      return c.error;
    });
    if (!run) GTEST_SKIP() << NoTraceReason();
    EXPECT_GT(failed, 0);
    ExpectReport(run->out, FailureReport(c.text, "0001:0010"));
    EXPECT_EQ(run->exit_code, 255);
    EXPECT_EQ(run->err, "orvantik: " + std::string(c.text) +
                            " in module ORVANTIK at address 0001:0010\norvantik: " + c.name +
                            ": could not be looked up: " + c.reason + "\n");
    EXPECT_EQ(dir.Read(c.name), Sample());
  }
}

// The same through the file system itself: a name longer than a folder can
// hold, and a link that leads to itself.
TEST(PresenceProgram, ANameTooLongOrALoopOfLinksIsABadFileName) {
  ScratchDir dir;
  ASSERT_EQ(symlink("loop.900", dir.PathOf("loop.900").c_str()), 0);
  const std::string too_long = std::string(300, 'a') + ".900";
  for (const std::string& name : {too_long, std::string("loop.900")}) {
    SCOPED_TRACE(name.substr(0, 20));
    const ProgramRun run = RunProgram(dir, {name});
    ExpectReport(run.out, FailureReport("Bad file name", "0001:0010"));
    EXPECT_EQ(run.exit_code, 255);
    EXPECT_NE(run.err.find(": could not be looked up: "), std::string::npos) << run.err;
  }
}

// What counts as missing stays "not found", exit 0: no such name, a part of
// the path that is a file, a folder, a hidden file, a dangling link.
TEST(PresenceProgram, WhatIsMissingStaysNotFound) {
  ScratchDir dir;
  dir.Write("radio.900", Sample());
  dir.Write(".hidden.900", Sample());
  std::filesystem::create_directory(dir.PathOf("folder.900"));
  ASSERT_EQ(symlink("gone.900", dir.PathOf("dangling.900").c_str()), 0);
  for (const char* name : {"none.900", "radio.900/x.900", "folder.900", ".hidden.900", "dangling.900",
                           "nofolder/x.900"}) {
    SCOPED_TRACE(name);
    const ProgramRun run = RunProgram(dir, {name});
    EXPECT_NE(run.out.find(" not found\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.exit_code, 0) << run.err;
  }
}

// The offer of the newest file: a folder that cannot be read is not one
// without data files, and no listing is left behind.
TEST(PresenceProgram, AFolderThatCannotBeReadForTheOfferIsReported) {
  ScratchDir dir;
  dir.Write("radio.900", Sample());
  auto run = RunTraced(dir, {}, "\n", [&](const TraceStep& step) {
    if (!step.entry || step.number != SYS_openat || (step.args[2] & O_DIRECTORY) == 0) return 0;
    return EIO;
  });
  if (!run) GTEST_SKIP() << NoTraceReason();
  ExpectReport(run->out, FailureReport("Device I/O error", "0001:0012"));
  EXPECT_EQ(run->exit_code, 255);
  EXPECT_NE(run->err.find("could not be looked up: Input/output error"), std::string::npos) << run->err;
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"radio.900"});
}

// orvantik-view says the same instead of "not found".
TEST(PresenceProgram, TheViewerSaysWhyItCouldNotLookTheNameUp) {
  ScratchDir dir;
  dir.Write("radio.900", Sample());
  auto run = RunTracedBinary(ORVANTIK_VIEW_BINARY, dir, {"radio.900"}, std::nullopt,
                             [&](const TraceStep& step) {
                               if (!step.entry || step.number != kSysStatAt) return 0;
                               return TracedString(step.pid, step.args[1]) == "radio.900" ? EIO : 0;
                             });
  if (!run) GTEST_SKIP() << NoTraceReason();
  EXPECT_EQ(run->exit_code, 1);
  EXPECT_EQ(run->err, "orvantik-view: radio.900: read error: Input/output error\n");
  EXPECT_EQ(run->out, "");
}

}  // namespace
}  // namespace orv::testkit
