// Byte access to the data file on the disk, through the built binary: what a
// refused, locked or full file does to a run, and what a short file becomes.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "testing/program_runner.h"

namespace orv::testkit {
namespace {

const std::string kTk431Lines = "Processing data file for TK-431..\n";

std::string FailureReport(const std::string& text, const std::string& address) {
  return "\n" + text + " in module ORVANTIK at address " + address +
         "\n\nHit any key to return to system\n";
}

// A TK-431 file cut short after the first code word of block 0: code 0x1A41
// (rule A) at positions 33 and 34, its flag byte (position 93) past the end.
Bytes ShortTk431File() {
  Bytes bytes(40, 0);
  bytes[32] = 0x41;
  bytes[33] = 0x1A;
  return bytes;
}

std::string AfterBanner(const ProgramRun& run) {
  std::string banner = ClearedBanner();
  if (run.out.rfind(banner, 0) != 0) return "<no banner>" + run.out;
  return run.out.substr(banner.size());
}

TEST(DataFileProgram, WriteOfAFlagBytePastTheEndLengthensTheFileWithZeros) {
  ScratchDir dir;
  dir.Write("short.900", ShortTk431File());
  ProgramRun run = RunProgram(dir, {"short.900"});
  EXPECT_EQ(AfterBanner(run), kTk431Lines + "Process Complete\n");
  Bytes expected(93, 0);
  expected[32] = 0xC1;  // 0x1A41 - 640 = 0x17C1, plain amount: flag byte read as 0
  expected[33] = 0x17;
  EXPECT_EQ(dir.Read("short.900"), expected);
}

TEST(DataFileProgram, ReadOnlyFileFailsAtTheFirstWriteAndStaysAsItWas) {
  ScratchDir dir;
  dir.Write("radio.900", ShortTk431File());
  chmod(dir.PathOf("radio.900").c_str(), 0444);
  OpenDirToAll(dir);
  RunOptions options;
  options.unprivileged = true;
  ProgramRun run = RunProgram(dir, {"radio.900"}, options);
  EXPECT_EQ(AfterBanner(run), kTk431Lines + FailureReport("Path/File access error", "0002:0030"));
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(dir.Read("radio.900"), ShortTk431File());
}

TEST(DataFileProgram, FileLockedByAnotherProgramRefusesTheFirstWrite) {
  ScratchDir dir;
  dir.Write("radio.900", ShortTk431File());
  int holder = open(dir.PathOf("radio.900").c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  ProgramRun run = RunProgram(dir, {"radio.900"});
  close(holder);
  EXPECT_EQ(AfterBanner(run), kTk431Lines + FailureReport("Permission denied", "0002:0030"));
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(dir.Read("radio.900"), ShortTk431File());
}

TEST(DataFileProgram, LengtheningPastTheFileSizeLimitIsDiskFullAndLeavesTheFileAsItWas) {
  ScratchDir dir;
  dir.Write("radio.900", ShortTk431File());
  RunOptions options;
  options.file_size_limit = 40;
  ProgramRun run = RunProgram(dir, {"radio.900"}, options);
  EXPECT_EQ(AfterBanner(run), kTk431Lines + FailureReport("Disk full", "0002:0030"));
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_NE(run.err.find("radio.900: the file was left as it was before the conversion\n"), std::string::npos)
      << run.err;
  EXPECT_EQ(dir.Read("radio.900"), ShortTk431File()) << "nothing of the conversion stays";
}

TEST(DataFileProgram, WildcardNameReachesTheConverterAndIsRefusedAtTheOpen) {
  ScratchDir dir;
  dir.Write("radio.900", ShortTk431File());
  ProgramRun run = RunProgram(dir, {"*.900"});
  EXPECT_EQ(AfterBanner(run), kTk431Lines + FailureReport("Bad file name", "0002:0010"));
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"radio.900"});
}

TEST(DataFileProgram, MixedCaseNameIsConvertedInPlace) {
  ScratchDir dir;
  dir.Write("Radio.900", ShortTk431File());
  ProgramRun run = RunProgram(dir, {"radio.900"});
  EXPECT_EQ(AfterBanner(run), kTk431Lines + "Process Complete\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Radio.900"});
  EXPECT_EQ(dir.Read("Radio.900").size(), 93u);
}

// Letters outside ASCII reach the file whole, from the command line and from
// a typed reply (on Windows through the wide-character calls).
TEST(DataFileProgram, NameOutsideAsciiIsConvertedInPlace) {
  const std::string name = "r\xc3\xa4" "d \xce\xb1\xce\xb2.900";  // "räd αβ.900"
  for (bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "typed" : "on the command line");
    ScratchDir dir;
    dir.Write(name, ShortTk431File());
    RunOptions options;
    if (typed) options.input = name + "\n";
    ProgramRun run = RunProgram(dir, typed ? std::vector<std::string>{} : std::vector{name}, options);
    EXPECT_NE(run.out.find(kTk431Lines + "Process Complete\n"), std::string::npos) << run.out;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{name});
    EXPECT_NE(dir.Read(name), ShortTk431File());
  }
}

}  // namespace
}  // namespace orv::testkit
