#include "view/view_command.h"

#include <gtest/gtest.h>

#include <map>

#include "testing/view_files.h"
#include "view/reports.h"

namespace orv::view {
namespace {

using testkit::Bytes;

platform::FileHead Head(const Bytes& bytes) {
  platform::FileHead head;
  head.bytes = bytes;
  head.size = static_cast<std::int64_t>(bytes.size());
  return head;
}

platform::FileHead Refused(platform::HeadError error, std::string reason = "") {
  platform::FileHead head;
  head.error = error;
  head.reason = std::move(reason);
  return head;
}

// The most bytes the last run asked for, by file name.
std::map<std::string, std::int64_t> g_asked;

CommandResult RunOnFakeFiles(const std::vector<std::string>& args) {
  g_asked.clear();
  Bytes odd_dat = testkit::Kpg49dFile();
  odd_dat[3] = '5';
  odd_dat[4] = '3';
  const std::map<std::string, platform::FileHead> files = {
      {"A.910", Head(testkit::Tk941File())},
      {"B.910", Head(testkit::Tk941File())},
      {"C.900", Head(testkit::Tk431File())},
      {"-odd.900", Head(testkit::Tk431File())},
      {"X81.DAT", Head(testkit::Kpg49dFile())},
      {"T481.DAT", Head(testkit::Kpg35dFile())},
      {"ODD.DAT", Head(odd_dat)},
      {"OLD.B90", Head(Bytes(100))},
      {"NOTES.TXT", Head(Bytes(100))},
      {"LOCKED.900", Refused(platform::HeadError::kNoAccess, "Permission denied")},
      {"FOLDER.900", Refused(platform::HeadError::kNotOrdinary)},
  };
  return RunViewCommand(args, [&](const std::string& name, std::int64_t max_bytes) {
    g_asked[name] = max_bytes;
    auto found = files.find(name);
    return found != files.end() ? found->second : Refused(platform::HeadError::kMissing);
  });
}

const std::string kTryHelp = "\nTry 'orvantik-view --help'.\n";

TEST(ViewCommand, BadUsageExitsWith2) {
  const struct {
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {{}, "one FILE is needed"},
      {{"A.910", "B.910"}, "one FILE is needed"},
      {{"--preview"}, "one FILE is needed"},
      {{"--diff", "A.910"}, "--diff needs two files: BEFORE AFTER"},
      {{"--preview", "--diff", "A.910", "B.910"}, "--preview and --diff cannot be used together"},
      {{"--bogus", "A.910"}, "unknown option '--bogus'"},
      {{"-x", "A.910"}, "unknown option '-x'"},
  };
  for (const auto& c : cases) {
    const CommandResult result = RunOnFakeFiles(c.args);
    EXPECT_EQ(result.exit_code, 2) << c.problem;
    EXPECT_EQ(result.err, "orvantik-view: " + c.problem + kTryHelp);
    EXPECT_EQ(result.out, "");
  }
}

TEST(ViewCommand, FilesThatCannotBeShownExitWith1) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"MISSING.910"}, "MISSING.910: no such file"},
      {{"--preview", "LOCKED.900"}, "LOCKED.900: cannot be read: Permission denied"},
      {{"FOLDER.900"}, "FOLDER.900: not an ordinary file"},
      {{"NOTES.TXT"}, "NOTES.TXT: not a radio data file orvantik knows (by its extension)"},
      {{"OLD.B90"}, "OLD.B90: TK-931 files are no longer supported by orvantik"},
      {{"--preview", "ODD.DAT"},
       "ODD.DAT: a DAT file that neither KPG49D nor KPG35D wrote (bytes 4 and 5 are 35 33)"},
      {{"--diff", "A.910", "MISSING.910"}, "MISSING.910: no such file"},
      {{"--diff", "A.910", "C.900"},
       "A.910 and C.900 are not files of the same radio (TK-941 KPG25D, TK-431 KPG16D)"},
      {{"--diff", "X81.DAT", "T481.DAT"},
       "X81.DAT and T481.DAT are not files of the same radio (TK-x81 KPG49D, TK-481 KPG35D)"},
  };
  for (const auto& c : cases) {
    const CommandResult result = RunOnFakeFiles(c.args);
    EXPECT_EQ(result.exit_code, 1) << c.message;
    EXPECT_EQ(result.err, "orvantik-view: " + c.message + "\n");
    EXPECT_EQ(result.out, "");
  }
}

TEST(ViewCommand, ShowsWithExit0) {
  EXPECT_EQ(RunOnFakeFiles({"--help"}).exit_code, 0);
  EXPECT_EQ(RunOnFakeFiles({"--help"}).out.rfind("Usage: orvantik-view", 0), 0u);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"A.910"}, {"--preview", "X81.DAT"}, {"--csv", "--diff", "A.910", "B.910"},
        {"--", "-odd.900"}, {"T481.DAT", "--csv"}}) {
    const CommandResult result = RunOnFakeFiles(args);
    EXPECT_EQ(result.exit_code, 0) << args.back() << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(result.out.empty());
  }
  EXPECT_EQ(RunOnFakeFiles({"--csv", "A.910"}).out.rfind("Model,Where,Position,Stored,MHz,Note\n", 0), 0u);
}

// A view reads as far as any layout reaches; a comparison reads further, so
// that a stray change in a file that is large by mistake is still seen.
TEST(ViewCommand, DiffReadsFurtherThanAView) {
  RunOnFakeFiles({"--preview", "A.910"});
  EXPECT_EQ(g_asked.at("A.910"), kReadLimit);
  RunOnFakeFiles({"--diff", "A.910", "B.910"});
  EXPECT_EQ(g_asked.at("A.910"), kDiffReadLimit);
  EXPECT_EQ(g_asked.at("B.910"), kDiffReadLimit);
}

}  // namespace
}  // namespace orv::view
