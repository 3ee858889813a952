// Ctrl+C while the program waits for a reply that is piped in and never
// comes: the wait is broken off at once ("*Break*", the key wait, exit 0)
// and the data file stays as it was. On Windows the console's Ctrl+C event
// must end a read that the system does not break off itself.
#include <signal.h>

#include <gtest/gtest.h>

#include "testing/program_runner.h"
#include "testing/workload_files.h"

namespace orv::testkit {
namespace {

const std::string kBreakLines = "*Break*\nHit any key to return to system\n";

RunOptions InterruptAt(const std::string& question) {
  RunOptions options;
  options.keep_input_open = true;
  options.signal_after = question;
  options.signal_number = SIGINT;
  return options;
}

TEST(BreakProgram, CtrlCAtAPipedQuestionBreaksOffTheRun) {
  struct Case {
    std::string what;
    std::string name;
    Bytes bytes;
    std::string question;
  } cases[] = {
      {"the name question", "", {},
       "Enter the full file name saved by the KW radio prg [name.ext]? "},
      {"the Tunedit question", "radio.dat", DatTypical(dat::DatVariant::kKpg49d),
       "To enter Tunedit mode enter E, For Normal batch Hit Enter.? "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    std::vector<std::string> args;
    if (!c.name.empty()) {
      dir.Write(c.name, c.bytes);
      args.push_back(c.name);
    }
    ProgramRun run = RunProgram(dir, args, InterruptAt(c.question));
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0);
    const std::size_t asked = run.out.rfind(c.question);
    ASSERT_NE(asked, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(asked + c.question.size()), kBreakLines);
    if (!c.name.empty()) {
      EXPECT_EQ(dir.Read(c.name), c.bytes);
    }
  }
}

}  // namespace
}  // namespace orv::testkit
